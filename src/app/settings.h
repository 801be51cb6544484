#pragma once
// Every option value of one run. Filled once by the option parser before any
// mode runs; afterwards only the fields marked "run time" change.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct FileOption {
    bool given = false;        // the option was given and the file is in use
    std::string name;          // the whole argument: never cut
    std::FILE* stream = nullptr;
};

struct PingSettings {
    int32_t pingsPerLoop = 4;             // -n
    bool pingsPerLoopGiven = false;       // -n
    int32_t payloadLength = 32;           // -l
    int32_t replyTimeoutMs = 1000;        // -w
    int32_t sendIntervalMs = 1000;        // -z
    int32_t retries = 0;                  // -m
    int32_t lostThreshold = 0;            // -i
    int32_t addressIncrement = 0;         // -x
    int32_t pingsPerAddress = 1;          // -o
    bool continuous = false;              // -t, -T; run time: turned off
    int32_t loopTimeSec = 0;              // -T
    int32_t maxLoops = 0;                 // -N
    int32_t loopPauseSec = 0;             // -Z
    bool statisticsOnly = false;          // -s
    bool showClockTime = false;           // -g
    bool newLinePerInterruption = false;  // -u
    bool errorsAsInterruptions = false;   // -a
    bool statisticsAtEnd = false;         // -e
    bool interruptionsAtEnd = false;      // -E
    bool keyboardBlocked = false;         // -k
    bool quiet = false;                   // -q, -Q
    bool strictQuiet = false;             // -Q
    bool packetDump = false;              // -d; run time: Ctrl-O
    bool onlyUnreachable = false;         // -U
    int32_t beepMode = 0;                 // -y 1, -Y 2
    bool udpReceiver = false;             // -r
    bool udpTransmitter = false;          // -c
    int32_t udpPort = 18200;              // -p
    FileOption logFile;                   // -f
    FileOption ipListFile;                // -b
    bool appendHostName = false;          // -B
    bool verbose = false;                 // -v, -V
    bool debugMessages = false;           // -V
    FileOption dnsCacheFile;              // -W
    bool buildSuffix = false;             // -I
    bool timingDebug = false;             // run time: Ctrl-D
    std::vector<std::string> commandLine; // the words as the process got them
    uint16_t icmpIdentifier = 0;          // low 16 bits of the process id
};

// The one record of this process.
extern PingSettings pingSettings;
