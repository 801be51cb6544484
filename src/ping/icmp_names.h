#pragma once
// Names of ICMP messages for the result lines.

// "ICMP Echo Reply" ... "ICMP Mask Reply" for types 0..18 (missing types give
// an empty text); nullptr above 18.
const char* icmpTypeName(int type);

// "ICMP Network Unreachable" ... for destination-unreachable codes 0..15;
// nullptr above 15.
const char* unreachableCodeName(int code);
