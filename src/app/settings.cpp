/*
 * Holds the storage for the process-wide settings record.
 */
#include "app/settings.h"

// The one instance that every mode reads after parsing fills it.
PingSettings pingSettings;
