// 5250 records: their assembly from the received pieces, the dispatch by opcode, the
// command interpreter, negative responses, and the records this side sends (read
// answers, Save Screen and query replies).
#include <stdio.h>
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"

namespace {
// Dereferences Current5250Block unchecked, so that pointer must be set before the functions that
// use it run.
Tn5250Block& B() { return *Current5250Block; }

// Kept in the session's block between calls, so a record may arrive in pieces of whatever size.
// RECORD_DONE is the one state that can be worked with no bytes left to take.
enum : uint16_t {
    HEADER_DUE = 0, HEADER_PART = 1, HEADER_DONE = 2, DATA_PART = 3, RECORD_DONE = 4,
    SKIP_TO_RECORD_END = 5,   // a faulty record: the rest up to IAC EOR is dropped
};
enum { MESSAGE_SEND_FAILURE = 331, MESSAGE_RECEIVE_FAILURE = 332 };

// A template that stays constant: WriteStructuredField copies it and adjusts byte 50 of the copy
// before sending.
const uint8_t kQueryReply[59] = {
    0x00, 0x00, 0x88, 0x00, 0x39, 0xD9, 0x70, 0x80, 0x06, 0x00, 0x01, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,    0,    0,    0,    0,    0,    0,    0x01, 0xF3, 0xF1, 0xF7, 0xF9, 0xF0, 0xF0, 0xF2, 0x01, 0x01, 0x00,
    0x00, 0x70, 0x12, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x00, 0x00, 0x31, 0xC8, 0,    0,    0,    0,    0,    0,    0,
};

// Set by Tn5250SendAppend, then tested and cleared by Tn5250SendFlaggedRecord. It lies outside the
// session block, so one record must be built and sent before another session starts its own.
bool sendOverflow = false;   // the send buffer refused bytes since the last record

void ReceiveFailure() { ErrorBox(CurrentSessionWindow, MESSAGE_RECEIVE_FAILURE); }

// High byte first: 0x01 0x2C gives 300. The length includes the ten header bytes.
int RecordLengthOf(const uint8_t* header) { return header[0] << 8 | header[1]; }
// A length under 10 has to be refused here, because the assembler subtracts the header size from
// it and would get a negative data count.
bool HeaderIsGood(const uint8_t* header) {
    return RecordLengthOf(header) >= TN5250_HEADER_SIZE && header[2] == 0x12 && header[3] == 0xA0;
}

// Turns a 0-based address into a 1-based row and column. With 80 columns, address 165 gives row 3,
// column 6. An order of 0 means no order byte, so just the two position bytes are appended.
void SendRowColumn(uint8_t order, int address) {
    const uint8_t bytes[3] = {order, static_cast<uint8_t>(address / B().Columns + 1),
                              static_cast<uint8_t>(address % B().Columns + 1)};
    Tn5250SendAppend(order ? bytes : bytes + 1, order ? 3 : 2);
}

void SendScreen() {
    // While text assist is active its own cells are sent in place of the EBCDIC plane.
    if (TextAssistIsActive())
        TextAssistSendScreen(0, TextAssist().Cells);
    else
        Tn5250SendScreenBytes(0, B().Cells);
    Tn5250SendRecord(0);
}

// The header just completed in PartialHeader: taken when good, else the record is skipped.
void TakeHeader() {
    Tn5250Block& b = B();
    // Cleared before the check, so the next header starts at byte 0 whether this one is taken or
    // refused.
    b.HeaderHeld = 0;
    if (!HeaderIsGood(b.PartialHeader)) {
        ReceiveFailure();
        b.AssemblerState = SKIP_TO_RECORD_END;
        return;
    }
    // Copied only once it has passed, because Tn5250SendFlaggedRecord builds the header of
    // outgoing records from GdsHeader.
    memcpy(b.GdsHeader, b.PartialHeader, TN5250_HEADER_SIZE);
    b.RecordLength = static_cast<uint16_t>(RecordLengthOf(b.GdsHeader));
    // A length of exactly 10 means no data, so the record is complete already. Going to
    // HEADER_DONE would leave it waiting for bytes that need not come.
    b.AssemblerState = b.RecordLength > TN5250_HEADER_SIZE ? HEADER_DONE : RECORD_DONE;
}

// The sense code goes out high byte first, 0x10050121 as 10 05 01 21, in a record with the error
// flag set. The user is told after the host has been answered.
void NegativeResponse(uint32_t sense) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(sense >> 24), static_cast<uint8_t>(sense >> 16),
                              static_cast<uint8_t>(sense >> 8), static_cast<uint8_t>(sense)};
    Tn5250SendAppend(bytes, 4);
    Tn5250SendRecord(1);
    char text[80];
    snprintf(text, sizeof text, "Data stream processing error, sense code %lX sent to Kestrion",
             static_cast<unsigned long>(sense));
    SessionErrorBoxText(CurrentSessionWindow, text, "Telnet Error: 5250 emulator", CurrentSessionIndex);
}

// A record whole: its opcode runs on its data.
void Dispatch(const uint8_t* data, int length) {
    Tn5250Block& b = B();
    uint32_t sense = 0;
    // Bit 0x80 of header byte 8 says the data open with a prefix whose first byte is its own
    // length, that byte included. With 20 data bytes and a prefix of 4, the commands start at byte
    // 4 and are 16 long. A prefix of 0 or one longer than the data is refused.
    if ((b.GdsHeader[8] & 0x80) && length > 0) {
        const int prefix = data[0];
        if (prefix == 0 || prefix > length) {
            sense = SENSE_COMMAND;
        } else {
            data += prefix;
            length -= prefix;
        }
    }
    // After a bad prefix the opcode is not run, so the invite state and the message light stay as
    // they were.
    if (sense == 0) {
        switch (b.GdsHeader[9]) {
        case 1:
            sense = Tn5250Commands(data, length);
            b.Invited = 1;
            break;
        case 2:
        case 5:
        case 9:
            sense = Tn5250Commands(data, length);
            // Set after the commands have run, since a read command among them sets Invited to 1
            // and this opcode has the last word.
            b.Invited = 0;
            break;
        // Leaves Invited as the commands set it.
        case 3: sense = Tn5250Commands(data, length); break;
        case 4:
            if (length == 0)
                Tn5250SaveScreenReply(0);
            else
                sense = Tn5250Commands(data, length);
            break;
        case 6:
            if (length == 0) {
                // Tn5250AnswerRead counts AID 0 among those that carry field data, so a read
                // without a key press still returns the fields.
                b.Aid = 0;
                Tn5250AnswerRead(1, 1, 0, 0);
            } else {
                sense = Tn5250Commands(data, length);
            }
            break;
        case 8:
            if (length == 0)
                SendScreen();
            else
                sense = Tn5250Commands(data, length);
            break;
        case 10:
            Tn5250ShowLockIndicator(true);
            // Nothing has been appended, so the answer is a record of the header alone.
            Tn5250SendRecord(0);
            b.Invited = 0;
            break;
        case 11:
            b.MessageLight = 1;
            Tn5250ShowMessageWaiting(true);
            break;
        case 12:
            b.MessageLight = 0;
            Tn5250ShowMessageWaiting(false);
            break;
        // Other opcodes do nothing and are not treated as errors; their data are dropped.
        default: break;
        }
    }
    if (sense != 0) {
        NegativeResponse(sense);
        // What follows in this telnet record is not taken after a faulty one.
        b.AssemblerState = SKIP_TO_RECORD_END;
    } else {
        // Another 5250 record may follow in the same telnet record, so the assembler looks for a
        // header next.
        b.AssemblerState = HEADER_DUE;
    }
}

// Write Error Code and Write Error Code To Window share all but the writing.
const uint8_t* WriteErrorCode(const uint8_t* p, const uint8_t* end, bool toWindow, uint32_t* sense) {
    Tn5250Block& b = B();
    // The message may carry cursor orders of its own. Both home values are put back at the end, so
    // an error message does not alter where home is.
    const uint16_t home = b.HomeAddress;
    const uint8_t homeIsFirst = b.HomeIsFirstField;
    const int line = Tn5250ErrorLineAddress();
    // Must come before Tn5250ClearErrorLine, which zeroes this row. SavedErrorLine has 132 bytes,
    // enough for the wider of the two screen sizes.
    memcpy(b.SavedErrorLine, b.EbcdicPlane + line, b.Columns);
    Tn5250ClearErrorLine();
    const uint8_t* q;
    if (!toWindow) {
        Tn5250SetAddress(line);
        q = Tn5250WriteToDisplay(p + 2, end, sense);
    } else {
        // Columns outside the row are held to it.
        auto column = [&](uint8_t c) { return c < 1 ? 1 : c > b.Columns ? b.Columns : c; };
        // The two bytes are the 1-based first and last columns. If the error row starts at 1840,
        // columns 5 and 20 allow addresses 1844 to 1859.
        const int first = column(p[2]), last = column(p[3]);
        Tn5250SetAddress(line + first - 1);
        // Without this reset a cursor order seen in an earlier command would move the cursor
        // below.
        b.IcSeen = 0;
        b.IcAddress = b.McAddress = -1;
        q = p + 4;
        // 0x04 is the escape that starts the next command, so it ends the message text and is left
        // for Tn5250Commands.
        while (q < end && *q != 0x04 && *sense == 0) {
            if (*q == 0x13) {
                // The order handler returns the position after the order, hence the continue past
                // the increment below.
                q = Tn5250InsertCursorOrder(q, end, sense);
                continue;
            }
            // Bytes beyond the last column are consumed but not written, so the parse still
            // reaches the next command.
            if (b.WriteAddress <= line + last - 1 && b.WriteAddress >= line) {
                // 0x20 to 0x3F are display attributes in the 5250 data stream; other bytes are
                // characters.
                if (*q >= 0x20 && *q <= 0x3F)
                    Tn5250PutAttribute(*q);
                else
                    Tn5250PutDisplayChar(*q);
            }
            ++q;
        }
    }
    b.HomeAddress = home;
    b.HomeIsFirstField = homeIsFirst;
    if (b.IcSeen) {
        // The result is discarded: a cursor address that is refused does not turn the error
        // message itself into a negative response.
        uint32_t ignored = 0;
        Tn5250SetCursor(b.IcAddress, &ignored);
    }
    Tn5250PaintRange(0, b.Cells);
    if (*sense == 0) {
        // The first four characters of the row become the error code, and everything after the
        // first null is zeroed: F0 F0 00 F5 is kept as F0 F0 00 00.
        bool afterNull = false;
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = b.EbcdicPlane[line + i];
            b.ErrorCode[i] = afterNull ? 0 : c;
            afterNull |= c == 0;
        }
        b.ErrorLineState = 1;
        if (TextAssistIsActive())
            TextAssist().Mode.ErrorShown = 1;
    }
    return q;
}

// Clear Unit and Clear Unit Alternate after their checks.
void ClearUnitCommand(bool alternate) {
    Tn5250Block& b = B();
    SessionRecord& record = LiveSessions[CurrentSessionIndex & 7];
    b.ErrorLineState = b.ExitRequired = 0;
    b.HomeIsFirstField = b.KeyboardLocked = 1;
    // Compared before AlternateSize is updated below. The window is refitted only when the size
    // really changes.
    const bool refit = b.AlternateSize != (alternate ? 1 : 0);
    if (refit) {
        record.Columns = static_cast<int16_t>(alternate ? 132 : 80);
        // One row more than the 27 or 24 that Tn5250ClearUnit gives the block.
        record.Rows = static_cast<int16_t>(alternate ? 28 : 25);
    }
    Tn5250ClearUnit(alternate);
    if (refit)
        EngineShell().fitWindowToScreen(CurrentSessionWindow, CurrentSessionIndex);
    b.AlternateSize = alternate ? 1 : 0;
    TextAssistLeave();
    // Must follow Tn5250ClearUnit, which sets the Rows and Columns passed here.
    TextAssistSetSize(b.Rows, b.Columns);
}

// Write Structured Field, p at its 0x04.
const uint8_t* WriteStructuredField(const uint8_t* p, const uint8_t* end, uint32_t* sense) {
    if (end - p < 4) {
        *sense = SENSE_COMMAND;
        return p;
    }
    // Counts its own two bytes but not the two of the escape, so the next command lies at p + 2 +
    // length. For 04 F3 00 05 D9 70 00 the length is 5 and the next command is at p + 7.
    const int length = p[2] << 8 | p[3];
    // Four is the least that covers the length, p[4] and p[5], which are read below.
    if (length < 4) {
        *sense = SENSE_SF_LENGTH;
        return p;
    }
    if (end - p - 2 < length) {
        *sense = SENSE_COMMAND;
        return p;
    }
    // A structured field of another class is passed over by its length without an error.
    if (p[4] == 0xD9) {
        if (p[5] == 0x70) {
            if (length < 5) {
                *sense = SENSE_COMMAND;   // the flag byte is missing
                return p;
            }
            // Only a zero flag byte is answered; with another value the field is skipped silently.
            if (p[6] == 0) {
                uint8_t reply[sizeof kQueryReply];
                memcpy(reply, kQueryReply, sizeof reply);
                // The template's 0x31 becomes 0x11, and bit 0x20 comes back only when QueryFlag is
                // 1, which gives 0x31 again.
                reply[50] = static_cast<uint8_t>((reply[50] & ~0x20) | 0x01 | (B().QueryFlag == 1 ? 0x20 : 0));
                Tn5250SendAppend(reply, sizeof reply);
                Tn5250SendRecord(0);
            }
        } else if (p[5] != 0x71 && p[5] != 0x72) {
            // The text assist takes over here: it returns the position to go on from and reports
            // faults through sense.
            return TextAssistWsf(p, end, sense);
        }
    }
    return p + 2 + length;
}
}  // namespace

// Feeds received bytes through the assembler states. One call may finish several 5250 records, or
// end in the middle of one and resume there next time.
void Tn5250AssembleRecords(const uint8_t* data, int count) {
    Tn5250Block& b = B();
    // The second condition runs a record whose last byte was also the last byte of this piece.
    while (count > 0 || b.AssemblerState == RECORD_DONE) {
        switch (b.AssemblerState) {
        case HEADER_DUE:
        case HEADER_PART: {
            // Takes no more than the header still lacks: if 4 bytes came earlier, at most 6 are
            // taken now.
            const int take = count < TN5250_HEADER_SIZE - b.HeaderHeld ? count : TN5250_HEADER_SIZE - b.HeaderHeld;
            memcpy(b.PartialHeader + b.HeaderHeld, data, static_cast<size_t>(take));
            b.HeaderHeld = static_cast<uint16_t>(b.HeaderHeld + take);
            data += take;
            count -= take;
            if (b.HeaderHeld < TN5250_HEADER_SIZE)
                b.AssemblerState = HEADER_PART;
            else
                TakeHeader();
            break;
        }
        case HEADER_DONE: {
            // A record longer than the buffer is taken up to its size and the rest dropped.
            if (b.RecordLength > TN5250_RECORD_SIZE) {
                ReceiveFailure();
                // Only RecordLength is cut. GdsHeader keeps the host's length, which is how
                // RECORD_DONE later knows that a rest must be dropped.
                b.RecordLength = TN5250_RECORD_SIZE;
            }
            const int want = b.RecordLength - TN5250_HEADER_SIZE;
            if (count < want) {
                // The piece belongs to the caller, so the bytes have to be copied before
                // returning. They fit, since count is below want and want is at most 32758.
                memcpy(b.RecordBuffer, data, static_cast<size_t>(count));
                b.DataHeld = static_cast<uint16_t>(count);
                b.RecordData = b.RecordBuffer;
                b.AssemblerState = DATA_PART;
                return;
            }
            // The whole record is in this piece, so it is used in place without a copy. That holds
            // because the loop dispatches it before this call returns.
            b.RecordData = data;
            b.DataHeld = static_cast<uint16_t>(want);
            data += want;
            count -= want;
            b.AssemblerState = RECORD_DONE;
            break;
        }
        case DATA_PART: {
            // For a record length of 300 with 200 data bytes held, 90 are missing.
            const int missing = b.RecordLength - TN5250_HEADER_SIZE - b.DataHeld;
            const int take = count < missing ? count : missing;
            memcpy(b.RecordBuffer + b.DataHeld, data, static_cast<size_t>(take));
            b.DataHeld = static_cast<uint16_t>(b.DataHeld + take);
            data += take;
            count -= take;
            if (take == missing) {
                b.RecordData = b.RecordBuffer;
                b.AssemblerState = RECORD_DONE;
            }
            break;
        }
        case RECORD_DONE: {
            const bool cut = RecordLengthOf(b.GdsHeader) > TN5250_RECORD_SIZE;
            Dispatch(b.RecordData, b.RecordLength - TN5250_HEADER_SIZE);
            b.RecordData = nullptr;
            b.DataHeld = 0;
            // Comes after Dispatch, which sets the state itself. For a length of 40000 the first
            // 32758 data bytes are run and the other 7232 are skipped.
            if (cut)
                b.AssemblerState = SKIP_TO_RECORD_END;
            break;
        }
        default:   // skipping to the record end
            return;
        }
    }
}

// To be called at the end of a telnet record. It is also what brings the assembler out of
// SKIP_TO_RECORD_END.
void Tn5250RecordEnd() {
    Tn5250Block& b = B();
    // A record the telnet record ended inside is dropped.
    if (b.AssemblerState == HEADER_PART || b.AssemblerState == HEADER_DONE || b.AssemblerState == DATA_PART)
        ReceiveFailure();
    b.AssemblerState = HEADER_DUE;
    b.HeaderHeld = b.DataHeld = 0;
    b.RecordData = nullptr;
}

// Runs the escape commands in order and returns 0 or the sense code of the first fault. Commands
// completed before the fault keep their effect.
uint32_t Tn5250Commands(const uint8_t* data, int length) {
    Tn5250Block& b = B();
    b.LastFieldEnd = -1;
    uint32_t sense = 0;
    const uint8_t* p = data;
    const uint8_t* const end = data + length;
    // Counts from the escape byte. On a shortage it sets sense, so the callers' break leaves the
    // switch and the loop condition then ends the parse.
    auto needs = [&](int n) {
        if (end - p < n)
            sense = SENSE_COMMAND;
        return sense == 0;
    };
    while (p < end && sense == 0) {
        if (*p != 0x04 || !needs(2)) {
            sense = SENSE_COMMAND;
            break;
        }
        const uint8_t command = p[1];
        switch (command) {
        case 0x02:
            Tn5250SaveScreenReply(0);
            p += 2;
            break;
        case 0x03:
            if (!needs(7))
                break;
            Tn5250SaveScreenReply(1);
            // The five parameter bytes are skipped unread; the reply covers the full screen and
            // differs only in its restore command.
            p += 7;
            break;
        case 0x11: {
            if (!needs(4))
                break;
            Tn5250ControlCharacter1(p[2]);
            // Fetched before p moves on, because the second control character is applied only
            // after the data are written and painted.
            const uint8_t cc2 = p[3];
            p = Tn5250WriteToDisplay(p + 4, end, &sense);
            Tn5250PaintRange(0, b.Cells);
            Tn5250ControlCharacter2(cc2);
            break;
        }
        case 0x12:
        // Only the escape is skipped: the saved data behind it are ordinary commands, as
        // Tn5250SaveScreenReply wrote them, and the loop runs them in turn.
        case 0x13: p += 2; break;
        case 0x20:
            Tn5250UnrestrictCursor();
            if (!needs(3))
                break;
            if (p[2] != 0x00 && p[2] != 0x40) {
                sense = SENSE_CC_PARAMETER;
                break;
            }
            ClearUnitCommand(true);
            p += 3;
            break;
        case 0x21:
        case 0x22:
            if (!needs(command == 0x21 ? 3 : 4))
                break;
            p = WriteErrorCode(p, end, command == 0x22, &sense);
            break;
        case 0x23:
            if (!needs(5))
                break;
            // One byte holds two values: 0x83 passes a line count of 3 and true.
            sense = Tn5250Roll(p[3], p[4], p[2] & 0x1F, (p[2] & 0x80) != 0);
            p += 5;
            break;
        case 0x40:
            Tn5250UnrestrictCursor();
            ClearUnitCommand(false);
            p += 2;
            break;
        case 0x42:
        case 0x52:
        case 0x82:
            if (!needs(4))
                break;
            // No answer is sent here. The read is remembered with its two control characters, and
            // Tn5250SaveScreenReply repeats it at the end of a saved screen.
            b.PendingRead = command;
            b.PendingCc1 = p[2];
            b.PendingCc2 = p[3];
            b.Invited = 1;
            p += 4;
            break;
        case 0x50:
            // Done while the fields still exist, since the reset on the next line empties the
            // format table. Unlike Clear Unit, this command does not zero the character planes
            // here.
            Tn5250RemoveFieldHighlight();
            Tn5250ResetFormatState();
            b.KeyboardLocked = b.HomeIsFirstField = 1;
            b.ExitRequired = 0;
            Tn5250ClearFieldNumbers(0, TN5250_MAX_CELLS - 1);
            TextAssistLeave();
            p += 2;
            break;
        case 0x62:
        case 0x66:
            SendScreen();
            p += 2;
            break;
        case 0x72:
            b.Aid = 0;
            Tn5250AnswerRead(1, 1, 0, 0);
            p += 2;
            break;
        case 0x83:
            b.Aid = 0;
            // Unlike command 0x72, this returns modified fields only, each with its address, and
            // leaves nulls as they are.
            Tn5250AnswerRead(0, 0, 0, 1);
            p += 2;
            break;
        case 0xF3: p = WriteStructuredField(p, end, &sense); break;
        default: sense = SENSE_COMMAND; break;
        }
    }
    // The fields are linked once, after the last command, and not at all when a command failed.
    if (sense == 0)
        Tn5250LinkFields();
    return sense;
}

// Appends all n bytes or none. A missing buffer or a count of zero or less is ignored silently.
void Tn5250SendAppend(const uint8_t* bytes, int n) {
    Tn5250Block& b = B();
    if (n <= 0 || b.SendBuffer == nullptr)
        return;
    if (b.SendCount + n > TN5250_RECORD_SIZE) {
        // Remembered because a later, shorter append might still fit and hide the gap; the flag
        // keeps the whole record from being sent.
        sendOverflow = true;
        return;
    }
    memcpy(b.SendBuffer + b.SendCount, bytes, static_cast<size_t>(n));
    b.SendCount = static_cast<uint16_t>(b.SendCount + n);
}

// Overwrites two bytes already in the send buffer, high byte first, without changing SendCount.
// The offset does not count the header, which is built separately.
void Tn5250SendPutU16(int offset, int value) {
    Tn5250Block& b = B();
    if (b.SendBuffer == nullptr || offset < 0 || offset + 2 > TN5250_RECORD_SIZE)
        return;
    b.SendBuffer[offset] = static_cast<uint8_t>(value >> 8);
    b.SendBuffer[offset + 1] = static_cast<uint8_t>(value);
}

void Tn5250SendFlaggedRecord(uint8_t flags) {
    Tn5250Block& b = B();
    uint8_t header[TN5250_HEADER_SIZE];
    // The answer reuses the last host header, opcode included, with only the length and the flags
    // changed.
    memcpy(header, b.GdsHeader, sizeof header);
    // Three data bytes, such as a bare cursor and AID, give 13, stored as 00 0D.
    const int length = b.SendCount + TN5250_HEADER_SIZE;
    header[0] = static_cast<uint8_t>(length >> 8);
    header[1] = static_cast<uint8_t>(length);
    header[7] = static_cast<uint8_t>(header[7] | flags);
    // Answers carry no prefix, so the bit that announces one in a host record is cleared.
    header[8] = static_cast<uint8_t>(header[8] & ~0x80);
    if (header[2] != 0x12 || header[3] != 0xA0)
        ErrorBox(CurrentSessionWindow, MESSAGE_SEND_FAILURE);
    // A record that could not be built whole is not sent at all.
    if (sendOverflow) {
        ErrorBox(CurrentSessionWindow, MESSAGE_SEND_FAILURE);
    } else {
        RecordOutWriteEscaped(header, sizeof header);
        RecordOutWriteEscaped(b.SendBuffer, b.SendCount);
        RecordOutEndRecord();
    }
    // Both are reset even when the record was refused, so the next one starts empty.
    sendOverflow = false;
    b.SendCount = 0;
}

void Tn5250SendRecord(int error) { Tn5250SendFlaggedRecord(error ? 0x80 : 0); }

void Tn5250SetInvite(int flag) { B().Invited = flag ? 1 : 0; }

// The three bytes that open a read answer: cursor row, cursor column and AID.
void Tn5250SendCursorAid(uint8_t aid, int cursor) {
    SendRowColumn(0, cursor);
    Tn5250SendAppend(&aid, 1);
}

// Unlike SendRowColumn, this sends the position after the given address. Callers pass start - 1:
// for a field starting at 165 that is 164, and row 3, column 6 goes out with 80 columns.
void Tn5250SendSba(uint8_t order, int address) {
    const int next = address + 1;
    const uint8_t bytes[3] = {order, static_cast<uint8_t>(next / B().Columns + 1),
                              static_cast<uint8_t>(next % B().Columns + 1)};
    Tn5250SendAppend(bytes, 3);
}

// Filters nothing itself; Tn5250SendFieldForRead has already turned the nulls into blanks in the
// plane.
void Tn5250SendNonNull(int address, int n) { Tn5250SendScreenBytes(address, n); }

void Tn5250SendScreenBytes(int address, int n) {
    Tn5250Block& b = B();
    if (address < 0 || n <= 0 || address >= b.Cells)
        return;
    // With 1920 cells, 50 bytes asked for at address 1900 are cut to 20.
    if (address + n > b.Cells)
        n = b.Cells - address;
    Tn5250SendAppend(b.EbcdicPlane + address, n);
}

void Tn5250SendFieldForRead(int i, int nullsToBlanks, int trimNulls, int withSba) {
    Tn5250Block& b = B();
    const int start = Tn5250FieldStart(i), end = Tn5250FieldEnd(i);
    if (start < 0 || end > b.Cells)
        return;
    // A continued field sends its address once, with its first segment; the later segments add
    // only data.
    if (withSba && !Tn5250IsFollowingSegment(i))
        Tn5250SendSba(0x11, start - 1);
    int last = end - 1;
    if ((Tn5250FieldFfw(i) & FFW_SHIFT) == SHIFT_SIGNED_NUMERIC && b.EbcdicPlane[last] == 0x60) {
        last = end - 2;
        // An EBCDIC minus (0x60) in the sign position is folded into the digit before it, whose
        // zone becomes 0xD: F5 turns into D5. The plane itself is changed, not a copy.
        b.EbcdicPlane[last] = static_cast<uint8_t>((b.EbcdicPlane[last] & 0x0F) | 0xD0);
    }
    if (trimNulls) {
        while (last >= start && b.EbcdicPlane[last] == 0)
            --last;
        // A field of nothing but nulls sends no data, only the address if one was asked for.
        if (last < start)
            return;
    }
    if (nullsToBlanks) {
        for (int p = start; p <= last; ++p)
            if (b.EbcdicPlane[p] == 0)
                b.EbcdicPlane[p] = 0x40;
        Tn5250SendNonNull(start, last - start + 1);
    } else {
        Tn5250SendScreenBytes(start, end - start);
    }
}

void Tn5250AnswerRead(int allFields, int nullsToBlanks, int trimNulls, int withSba) {
    Tn5250Block& b = B();
    Tn5250SendCursorAid(b.Aid, b.Cursor);
    const uint8_t aid = b.Aid;
    // These AIDs take field data unconditionally. For others Tn5250AidIncludesData decides from
    // the command key switches in the format header.
    const bool withData = aid == 0x00 || aid == 0xF1 || aid == 0xF4 || aid == 0xF5 || aid == 0x3F ||
                          Tn5250AidIncludesData(aid);
    // With no modified field on the screen no field data go out, even when all fields were asked
    // for.
    if (withData && Tn5250AnyMdt()) {
        // Bounds the walk, so a chain of fields that led back to itself could not loop endlessly.
        int guard = 0;
        for (int i = Tn5250FirstReadField(); i >= 0 && guard++ <= TN5250_MAX_FIELDS;) {
            const bool modified = (Tn5250FieldFfw(i) & FFW_MDT) != 0;
            if (modified || allFields) {
                if (Tn5250IsConstructField(i)) {
                    if (withSba)
                        Tn5250SendSba(0x11, Tn5250FieldStart(i) - 1);
                    uint8_t result[4];
                    Tn5250SendAppend(result, Tn5250ScrollBarReadData(i, result));
                } else {
                    Tn5250SendFieldForRead(i, nullsToBlanks, trimNulls, withSba);
                }
            }
            const bool segment = Tn5250IsPlainField(i) && Tn5250FieldContinuation(i) != SEGMENT_NONE;
            if (segment) {
                // Segments of a continued field are neighbouring entries, so the walk goes by
                // index to keep their data together.
                i = i + 1 < Tn5250FieldCount() ? i + 1 : -1;
            } else {
                i = Tn5250NextReadField(i);
            }
        }
    }
    Tn5250SendRecord(0);
}

// Writes the screen as a stream of commands that rebuilds it when the host sends it back through
// Tn5250Commands. The order matters: clear, fields, characters, cursor, pending read.
void Tn5250SaveScreenReply(int partial) {
    Tn5250Block& b = B();
    const uint8_t restore[2] = {0x04, static_cast<uint8_t>(partial ? 0x13 : 0x12)};
    Tn5250SendAppend(restore, 2);
    if (b.AlternateSize) {
        const uint8_t clear[3] = {0x04, 0x20, 0x00};
        Tn5250SendAppend(clear, 3);
    } else {
        const uint8_t clear[2] = {0x04, 0x40};
        Tn5250SendAppend(clear, 2);
    }
    // In text mode the structured field replaces all that follows, and TextAssistSaveReply is left
    // to complete the reply.
    if (b.TextMode) {
        const uint8_t wsf[2] = {0x04, 0xF3};
        Tn5250SendAppend(wsf, 2);
        TextAssistSaveReply();
        return;
    }
    // Bit 0x08 unlocks the keyboard, 0x01 turns the message light on and 0x02 turns it off.
    // Unlocked with the light off gives 0x4A; locked with it on gives 0x41.
    const uint8_t cc2 = static_cast<uint8_t>(0x40 | (b.KeyboardLocked ? 0 : 0x08) | (b.MessageLight ? 0x01 : 0x02));
    const uint8_t wtd[4] = {0x04, 0x11, 0x00, cc2};
    Tn5250SendAppend(wtd, 4);
    const uint8_t home[3] = {0x11, 0x01, 0x01};
    Tn5250SendAppend(home, 3);
    uint8_t soh[9] = {0x01, 0x07};
    Tn5250GetSohHeader(soh + 2, 7);
    Tn5250SendAppend(soh, 9);
    for (int i = 0; i < Tn5250FieldCount(); ++i) {
        if (!Tn5250IsPlainField(i))
            continue;
        const int start = Tn5250FieldStart(i);
        // Points at the attribute cell before the field. A field starting at 0 has none, so row 1,
        // column 0 goes out, and 0x20 stands in for the attribute below.
        SendRowColumn(0x11, start - 1);
        const uint8_t sf = 0x1D;
        Tn5250SendAppend(&sf, 1);
        const uint16_t ffw = Tn5250FieldFfw(i);
        // The first host byte is the low one in Ffw, so low goes out before high.
        const uint8_t ffwBytes[2] = {static_cast<uint8_t>(ffw), static_cast<uint8_t>(ffw >> 8)};
        // The top bits 01 mark a format word. Without them neither it nor the control words are
        // sent, as a receiver would take those bytes for something else.
        if ((ffwBytes[0] & 0xC0) == 0x40) {
            Tn5250SendAppend(ffwBytes, 2);
            for (int n = 0; n < TN5250_MAX_KEPT_FCWS; ++n) {
                uint8_t fcw[3];
                Tn5250FieldFcw(i, n, fcw);
                if ((fcw[0] & 0xC0) != 0x80)
                    break;
                // The third byte of a slot is the stream byte that followed the control word, not
                // part of it.
                Tn5250SendAppend(fcw, 2);
            }
        }
        const int length = Tn5250FieldLength(i);
        const uint8_t tail[3] = {start > 0 ? b.EbcdicPlane[start - 1] : static_cast<uint8_t>(0x20),
                                 static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        Tn5250SendAppend(tail, 3);
    }
    // The field orders moved the write address, so it returns to row 1, column 1 before the whole
    // plane is sent.
    Tn5250SendAppend(home, 3);
    Tn5250SendScreenBytes(0, b.Cells);
    // Sent only when home is not simply the first field. The cursor follows with a separate order,
    // so restoring it does not change home.
    if (!b.HomeIsFirstField)
        SendRowColumn(0x13, b.HomeAddress);
    SendRowColumn(0x14, b.Cursor);
    // The read command goes back only when there was one: zeros would not restore.
    if (b.PendingRead != 0) {
        const uint8_t read[4] = {0x04, static_cast<uint8_t>(b.PendingRead), b.PendingCc1, b.PendingCc2};
        Tn5250SendAppend(read, 4);
    }
    Tn5250SendRecord(0);
}

void Tn5250ClearUnit(bool alternate) {
    Tn5250Block& b = B();
    // Constructs and windows hang on lists in the format table, so they are freed before
    // Tn5250ResetFormatState empties it.
    Tn5250FreeGuiConstructs();
    Tn5250FreeWindows();
    b.KeyboardLocked = 1;
    b.Columns = static_cast<uint16_t>(alternate ? 132 : 80);
    b.Rows = static_cast<uint16_t>(alternate ? 27 : 24);
    // 80 x 24 gives 1920 cells and 132 x 27 gives 3564, the size the planes are built for.
    b.Cells = static_cast<uint16_t>(b.Columns * b.Rows);
    Tn5250SetFormatSize(b.Rows, b.Columns);
    Tn5250ResetFormatState();
    b.UpDownColumn = 0;
    // The planes are cleared to their full size, not just to Cells, so nothing of a larger screen
    // remains behind a smaller one.
    memset(b.EbcdicPlane, 0, sizeof b.EbcdicPlane);
    memset(b.AttributePlane, 0x20, sizeof b.AttributePlane);
    memset(b.DisplayPlane, ' ', sizeof b.DisplayPlane);
    Tn5250ClearFieldNumbers(0, TN5250_MAX_CELLS - 1);
    Tn5250ClearScreen();
    b.Cursor = 0;
    // A write address of the larger screen would lie beyond the smaller one.
    Tn5250SetAddress(0);
    Tn5250PlaceCaret(0);
}

void Tn5250ClearErrorLine() {
    Tn5250Block& b = B();
    const int line = Tn5250ErrorLineAddress();
    // A row that does not lie wholly on the screen is left alone, which keeps the writes inside
    // the planes.
    if (line < 0 || line + b.Columns > b.Cells)
        return;
    memset(b.EbcdicPlane + line, 0, b.Columns);
    memset(b.DisplayPlane + line, ' ', b.Columns);
    Tn5250PaintPlanes(line, b.Columns);
}

