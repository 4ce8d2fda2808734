// The telnet protocol of a session: the receive parser, the answers to option
// negotiation, the terminal type, record ends for the block-mode emulators and the
// telnet commands of the session menu.
#pragma once
#include <stdint.h>

#include "TelnetSeams.h"

enum : uint8_t {
    TN_IAC = 255, TN_DONT = 254, TN_DO = 253, TN_WONT = 252, TN_WILL = 251, TN_SB = 250,
    TN_SE = 240, TN_EOR = 239, TN_AYT = 246, TN_AO = 245, TN_IP = 244, TN_BRK = 243,
    OPT_BINARY = 0, OPT_ECHO = 1, OPT_SGA = 3, OPT_TTYPE = 24, OPT_EOR = 25,
};

// The negotiation state of one session, in a zero-filled movable block.
struct TelnetOptionState {
    uint8_t ParserState;        // 0 data, 0xFF after IAC, 0xFA in a subnegotiation, 0xFB-0xFE after a verb
    uint8_t EchoState;          // 1 local echo, 2 remote echo
    uint8_t EorToHost;          // 1 after DO EOR or a received IAC EOR
    uint8_t EorFromHost;        // 1 after WILL EOR or a received IAC EOR
    uint8_t EorAnswerWill;      // answer to the host's WILL/WONT EOR: 0 none, 1 DO, 2 DONT
    uint8_t EorAnswerDo;        // answer to DO/DONT EOR: 0 none, 1 WILL, 2 WONT
    uint8_t BinaryToHost;
    uint8_t BinaryFromHost;
    uint8_t BinaryAnswerWill;
    uint8_t BinaryAnswerDo;
    uint8_t Spare[22];
};

enum { NEGOTIATION_NAME_SIZE = 31 };   // a TERMNEGO name of at most 30 characters

// Parses the ChunkLength bytes of data for the session: 1 when the buffer was consumed,
// 0 when the parse stopped.
int TelnetParse(TnWindow window, int session, const uint8_t* data);
int TelnetSendOption(uint8_t verb, uint8_t option, int session);
void TelnetSendTerminalType(TnWindow window, int session);
// The name to send for choice 0-2: the choice, or its TERMNEGO, or the 5250 model name.
const char* GetNegotiationName(int choice, int session, char* buffer);
void SetModelFromTerminalType(int session, int choice);

int TelnetSendAbortOutput(int session);
int TelnetSendInterrupt(int session);
int TelnetSendAreYouThere(int session);
int TelnetSendBreak(int session);
// Sends the value of NETID as typed data; box 318 when it is not set.
void TelnetSendNetId(TnWindow owner, int session);
