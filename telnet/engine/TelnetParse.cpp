// The receive parser. Its state lives in the option block between buffers, so a
// command, an option or a subnegotiation may be split anywhere. Data bytes are
// collected and handed to the emulator once per buffer (or when the buffer is full).
#include "TelnetParse.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "BlockModeCalls.h"
#include "EmulatorTable.h"
#include "ErrorBoxes.h"
#include "platform/profile/PrivateProfile.h"
#include "telnet/shell/include/SessionRecord.h"
#include "TelnetSocket.h"

namespace {
// Hands the held data bytes to the emulator: its result, 0 ending the parse.
int FlushReceived(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    // The emulator finds the bytes in the record, so the buffer and count may be cleared only
    // after it returns.
    int result = EmulatorReceive(window, session);
    memset(record.ReceiveBuffer, 0, static_cast<size_t>(record.ReceiveCount));
    record.ReceiveCount = 0;
    return result;
}

// IAC EOR: the block-mode emulators take the record, under their locks. The current
// session and state are given back afterwards: a record end may run inside another
// entry's message loop.
void RecordEnd(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    // Saved before any switch and put back at the end, so an interrupted session finds itself
    // current again.
    const int16_t outerSession = CurrentSessionIndex;
    const TnWindow outerWindow = CurrentSessionWindow;
    // Only the running block-mode emulator has a state to lock; the provisional VT220
    // of a block-mode choice keeps the index but not the state.
    if (record.EmulatorIndex == EM_3278 && record.Emulator == &EmulatorTable[EM_3278]) {
        BlockHandle state = EmulatorSlots[session].StateHandle;
        // Nothing has been switched yet at this point, so returning needs no restoring.
        if (state == 0)
            return;
        BlockMemory& memory = EngineMemory();
        Tn3270State* outerState = Current3270State;
        SetCurrentSession(window, session);
        // The Tn3270 calls take no arguments and work on this global, so it must point at the
        // locked state before the first of them. The outer pointer is restored only after the
        // buffers and the state are unlocked, in reverse order of locking.
        Current3270State = static_cast<Tn3270State*>(memory.localLock(state));
        Tn3270LockBuffers();
        Tn3270EndOfRecord();
        Tn3270UnlockBuffers();
        memory.localUnlock(state);
        Current3270State = outerState;
    } else if (record.EmulatorIndex == EM_5250 && record.Emulator == &EmulatorTable[EM_5250]) {
        SetCurrentSession(window, session);
        Tn5250LockBlock();
        Tn5250EndOfRecord();
        Tn5250UnlockBlock();
    }
    SetCurrentSession(outerWindow, outerSession);
}

// Keeps the two ends from answering each other without end. The field holds the last answer, 1 for
// agreed and 2 for refused. A first WILL BINARY sends DO and stores 1, a repeat sends nothing, and
// a later WONT sends DONT and stores 2, after which a new WILL is answered again.
void AnswerOnce(uint8_t& field, uint8_t value, uint8_t verb, uint8_t option, int session) {
    if (field == value)
        return;
    TelnetSendOption(verb, option, session);
    field = value;
}

// Records what the host announced and answers it. The flags in the option block are updated even
// when AnswerOnce suppresses the reply. Options not handled here are refused: WILL gets DONT and
// DO gets WONT, while an unhandled WONT or DONT gets no reply.
void Negotiate(TnWindow window, int session, TelnetOptionState* o, uint8_t verb, uint8_t option) {
    SessionRecord& record = LiveSessions[session];
    switch (verb) {
    case TN_WILL:
        if (option == OPT_BINARY) {
            o->BinaryFromHost = 1;
            AnswerOnce(o->BinaryAnswerWill, 1, TN_DO, option, session);
        } else if (option == OPT_ECHO) {
            // LocalEcho and EchoState move together: 2 when the host offers to echo, 1 when it
            // declines. Unlike binary and EOR, echo is answered every time.
            record.LocalEcho = 2;
            o->EchoState = 2;
            TelnetSendOption(TN_DO, option, session);
        } else if (option == OPT_SGA) {
            TelnetSendOption(TN_DO, option, session);
        } else if (option == OPT_EOR) {
            o->EorFromHost = 1;
            AnswerOnce(o->EorAnswerWill, 1, TN_DO, option, session);
        } else {
            TelnetSendOption(TN_DONT, option, session);
        }
        break;
    case TN_WONT:
        if (option == OPT_BINARY) {
            o->BinaryFromHost = 0;
            AnswerOnce(o->BinaryAnswerWill, 2, TN_DONT, option, session);
            // Losing binary in either direction leads to FallBackToVt220, after the refusal has
            // gone out; losing EOR only changes its flag and answer.
            FallBackToVt220(window, session, o);
        } else if (option == OPT_ECHO) {
            record.LocalEcho = 1;
            o->EchoState = 1;
            TelnetSendOption(TN_DONT, option, session);
        } else if (option == OPT_EOR) {
            o->EorFromHost = 0;
            AnswerOnce(o->EorAnswerWill, 2, TN_DONT, option, session);
        }
        break;
    case TN_DO:
        if (option == OPT_BINARY) {
            o->BinaryToHost = 1;
            AnswerOnce(o->BinaryAnswerDo, 1, TN_WILL, option, session);
        } else if (option == OPT_SGA || option == OPT_TTYPE) {
            // Agreeing to TTYPE invites the host's subnegotiation, which the parser answers
            // through TelnetSendTerminalType.
            TelnetSendOption(TN_WILL, option, session);
        } else if (option == OPT_EOR) {
            o->EorToHost = 1;
            AnswerOnce(o->EorAnswerDo, 1, TN_WILL, option, session);
        } else {
            TelnetSendOption(TN_WONT, option, session);
        }
        break;
    case TN_DONT:
        if (option == OPT_BINARY) {
            o->BinaryToHost = 0;
            AnswerOnce(o->BinaryAnswerDo, 2, TN_WONT, option, session);
            FallBackToVt220(window, session, o);
        } else if (option == OPT_EOR) {
            o->EorToHost = 0;
            AnswerOnce(o->EorAnswerDo, 2, TN_WONT, option, session);
        }
        break;
    }
}

int SendCommand(uint8_t command, int session) {
    const uint8_t bytes[2] = {TN_IAC, command};
    return TelnetSend(LiveSessions[session].Socket, bytes, 2, 0, session);
}
}  // namespace

// Runs ChunkLength bytes through ParserState: 0 for plain data, TN_IAC after an IAC, TN_SB inside
// a subnegotiation, or a verb waiting for its option. If a buffer ends with FF FB, the state stays
// FB, and a 01 opening the next buffer is handled as WILL ECHO. Returns 1 to go on and 0 when the
// parse was ended.
int TelnetParse(TnWindow window, int session, const uint8_t* data) {
    SessionRecord& record = LiveSessions[session];
    record.ChunkPosition = 0;
    if (record.ChunkLength <= 0) {
        record.ChunkLength = 0;
        return 1;
    }
    // Without an option block there is no parser state to continue from, so the chunk is discarded
    // and 0 returned.
    if (record.TelnetOptionsHandle == 0) {
        record.ChunkLength = 0;
        return 0;
    }
    BlockMemory& memory = EngineMemory();
    BlockHandle handle = record.TelnetOptionsHandle;
    TelnetOptionState* o = static_cast<TelnetOptionState*>(memory.globalLock(handle));
    int result = 1;
    bool last = false;
    while (!last && result != 0) {
        uint8_t b = data[record.ChunkPosition++];
        // The chunk fields are cleared before the last byte is processed, so `last` has to end the
        // loop; the fields can no longer do it.
        if (record.ChunkPosition >= record.ChunkLength) {
            record.ChunkPosition = 0;
            record.ChunkLength = 0;
            last = true;
        }
        bool dataByte = false;
        switch (o->ParserState) {
        case 0:
            if (b == TN_IAC)
                o->ParserState = TN_IAC;
            else
                dataByte = true;
            break;
        case TN_IAC:
            if (b == TN_EOR) {
                o->ParserState = 0;
                // A record end is taken as proof that EOR is in use both ways, even if it was
                // never negotiated.
                o->EorToHost = o->EorFromHost = 1;
                // Held data belongs to the record that is ending, so the emulator must have it
                // before RecordEnd. The break leaves only the switch; result 0 then ends the loop.
                if (record.ReceiveCount > 0 && FlushReceived(window, session) == 0) {
                    result = 0;
                    break;
                }
                // The codes 250 to 254 are SB, WILL, WONT, DO and DONT, so the byte itself can
                // serve as the next state.
                RecordEnd(window, session);
            } else if (b >= TN_SB && b <= TN_DONT) {
                o->ParserState = b;
            } else if (b == TN_IAC) {
                // A doubled IAC stands for one data byte of 255.
                o->ParserState = 0;
                dataByte = true;
            } else {
                o->ParserState = 0;   // SE, NOP, DM, BRK, IP, AO, AYT, EC, EL, GA and the rest
            }
            break;
        case TN_SB:
            // For FF FA 18 01 FF F0 the 18 is passed over, 01 sends the reply, FF moves to the IAC
            // state, and F0 returns to plain data.
            if (b == 1)
                TelnetSendTerminalType(window, session);
            else if (b == TN_IAC)
                o->ParserState = TN_IAC;
            break;
        default:   // the option byte after WILL, WONT, DO or DONT
            Negotiate(window, session, o, o->ParserState, b);
            o->ParserState = 0;
            break;
        }
        if (result == 0 || !dataByte)
            continue;
        // TelnetSendTerminalType sets phase 3, so the emulator is chosen at the first data byte
        // after the reply, before that byte is stored for it.
        if (record.NegotiationPhase == 3 && SelectEmulator(window, session) == 0) {
            result = 0;
            continue;
        }
        record.ReceiveBuffer[record.ReceiveCount++] = b;
        // Flushing as soon as the buffer is full resets the count to 0, which keeps the next store
        // inside the array.
        if (record.ReceiveCount >= RECEIVE_BUFFER_SIZE && FlushReceived(window, session) == 0)
            result = 0;
    }
    // Runs even when no data bytes are held, so the emulator is called at the end of each chunk
    // that was not stopped. Any non-zero result becomes 1.
    if (result != 0)
        result = FlushReceived(window, session) != 0 ? 1 : 0;
    if (result == 0) {
        // The rest of the buffer is dropped.
        memset(record.ReceiveBuffer, 0, static_cast<size_t>(record.ReceiveCount));
        record.ReceiveCount = 0;
        record.ChunkPosition = 0;
        record.ChunkLength = 0;
    }
    // Every way out of the loop passes here, so the lock taken above is always matched.
    memory.globalUnlock(handle);
    return result;
}

int TelnetSendOption(uint8_t verb, uint8_t option, int session) {
    const uint8_t bytes[3] = {TN_IAC, verb, option};
    return TelnetSend(LiveSessions[session].Socket, bytes, 3, 0, session);
}

// Successive requests get choices 0, 1, 2, then 2 again, then 0. The index runs to 3, which causes
// the repeat and sets TermTypeCycle to 1; the fifth request sets it to 2 and restarts the index at
// 0. From then on the index is used but no longer advanced here.
void TelnetSendTerminalType(TnWindow /*window*/, int session) {
    SessionRecord& record = LiveSessions[session];
    int choice;
    if (record.TermTypeCycle == 0 && record.TermTypeIndex >= 0 && record.TermTypeIndex <= 2) {
        choice = record.TermTypeIndex;
        record.ChoiceInUse = static_cast<int16_t>(choice);
        record.TermTypeIndex = static_cast<int16_t>(choice + 1);
    } else if (record.TermTypeCycle == 0) {
        choice = 2;   // the last choice once more tells the host the list has ended
        record.TermTypeCycle = 1;
    } else if (record.TermTypeCycle == 1) {
        record.TermTypeCycle = 2;
        record.ChoiceInUse = 0;
        record.TermTypeIndex = 0;
        choice = 0;
    } else {
        choice = record.TermTypeIndex >= 0 && record.TermTypeIndex <= 2 ? record.TermTypeIndex : 0;
    }
    char buffer[NEGOTIATION_NAME_SIZE];
    const char* name = GetNegotiationName(choice, session, buffer);
    // The model comes from the configured choice, not from a name overridden in the profile.
    SetModelFromTerminalType(session, choice);
    uint8_t reply[6 + 80];
    size_t n = strlen(name);
    // The reply has 6 framing bytes and room for 80 of name; a longer name is cut so that IAC SE
    // still fits.
    if (n > sizeof reply - 6)
        n = sizeof reply - 6;
    reply[0] = TN_IAC;
    reply[1] = TN_SB;
    reply[2] = OPT_TTYPE;
    // In a terminal-type subnegotiation 0 means IS, the answer to the host's SEND (1).
    reply[3] = 0;
    memcpy(reply + 4, name, n);
    reply[4 + n] = TN_IAC;
    reply[5 + n] = TN_SE;
    TelnetSend(record.Socket, reply, static_cast<int>(n + 6), 0, session);
    record.NegotiationPhase = 3;
}

// The result may point into `buffer`, at a literal or at the choice's own name, so the buffer must
// stay alive as long as the result is used and must hold NEGOTIATION_NAME_SIZE bytes.
const char* GetNegotiationName(int choice, int session, char* buffer) {
    static const struct {
        const char* name;
        const char* section;
    } kOverrides[] = {
        {"vt220", "VT220 ATTRIB"}, {"vt100", "VT100 ATTRIB"}, {"ansi", "ANSI ATTRIB"}, {"hft", "HFT ATTRIB"},
    };
    const SessionRecord& record = LiveSessions[session];
    const char* name = ChoiceName(session, choice);
    for (const auto& o : kOverrides) {
        if (!NameEquals(name, o.name))
            continue;
        char path[200];
        snprintf(path, sizeof path, "%s\\%s", EngineShell().configDirectory(), record.ConfigurationFile);
        // "X" is the default for a missing entry. An empty value, or one beginning with X,
        // therefore keeps the choice's own name.
        Profile_GetString(o.section, "TERMNEGO", "X", buffer, NEGOTIATION_NAME_SIZE, path);
        return buffer[0] != '\0' && buffer[0] != 'X' ? buffer : name;
    }
    if (NameEquals(name, "orv-5250")) {
        const int16_t col132[3] = {record.TN5250Col132Em1, record.TN5250Col132Em2, record.TN5250Col132Em3};
        // Each choice has its own 132-column flag; an index outside 0 to 2 uses the first.
        return col132[choice >= 0 && choice <= 2 ? choice : 0] ? "ORV-3180-2" : "ORV-3179-2";
    }
    return name;
}

void SetModelFromTerminalType(int session, int choice) {
    const char* name = ChoiceName(session, choice);
    // The length test guarantees that name[9], the model digit, exists. Names that do not fit
    // leave the stored model code unchanged.
    if (!NamePrefixEquals(name, "orv-3278", 8) || strlen(name) < 10)
        return;
    char model = name[9];
    if (model < '2' || model > '5')
        return;
    // Models 2 to 5 give codes 1 to 4, and any text after the digit adds 4. "orv-3278-2" gives 1;
    // "orv-3278-4" with a suffix gives 3 + 4 = 7.
    int code = model - '1';
    if (strlen(name) >= 11)
        code += 4;
    // The mask keeps the index within eight sessions.
    Tn3270ModelCode[session & 7] = static_cast<uint8_t>(code);
}

int TelnetSendAbortOutput(int session) { return SendCommand(TN_AO, session); }
int TelnetSendInterrupt(int session) { return SendCommand(TN_IP, session); }
int TelnetSendAreYouThere(int session) { return SendCommand(TN_AYT, session); }
int TelnetSendBreak(int session) { return SendCommand(TN_BRK, session); }

// Sends the NETID environment variable through the emulator rather than straight to the socket,
// without its terminating zero. When the variable is not set, a box is shown and nothing is sent.
void TelnetSendNetId(TnWindow owner, int session) {
    const char* netid = getenv("NETID");
    if (netid == nullptr) {
        ErrorBox(owner, 318);
        return;
    }
    EmulatorSend(session, netid, static_cast<int>(strlen(netid)), 1);
}
