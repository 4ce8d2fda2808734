// The 5250 keyboard's functions over the locked block: typing with the field checks, the
// editing and field-exit keys, the checks before an AID, operator errors, the command keys
// and the cursor keys, shared by the key-function table and the cursor keys.
#pragma once
#include <stdint.h>

// Operator error codes.
enum : uint16_t {
    OPERATOR_BYPASS = 4, OPERATOR_NO_FIELD = 5, OPERATOR_MANDATORY_ENTRY = 7, OPERATOR_ALPHA_ONLY = 8,
    OPERATOR_NUMERIC_ONLY = 9, OPERATOR_DIGITS_ONLY = 16, OPERATOR_SIGN_POSITION = 17, OPERATOR_MANDATORY_FILL = 20,
    OPERATOR_FIELD_MINUS = 22, OPERATOR_EXIT_REQUIRED = 24, OPERATOR_DUP = 25,
};

// 1 allowed, 0 refused with *code the operator error.
int Tn5250ShiftCheck(uint16_t ffw, uint8_t character, int* code);
void Tn5250OperatorError(int code);
void Tn5250TypeKeyData();
int Tn5250TypeChar(uint8_t character, uint8_t ebcdic);
int Tn5250SendAidKey(uint8_t aid);
int Tn5250CheckFieldsBeforeAid();
void Tn5250HelpKey(uint8_t aid);
int Tn5250CheckMandatoryFill(int first, int last);
int Tn5250CheckFieldOnLeave(int field);
int Tn5250CheckModulus10(int field);
int Tn5250CheckModulus11(int field);
int Tn5250MoveCursorGuarded(int address);
void Tn5250GoToNextInputField();
int Tn5250MakeRoomForInsert(int field);
int Tn5250DeleteChar();
int Tn5250FillFromCursor(uint8_t ebcdic, uint8_t display);
void Tn5250RightAdjustField(int field, uint8_t fill);
void Tn5250SetSignPosition(int field, uint8_t byte);
void Tn5250EraseInputFields();
void Tn5250RestoreErrorLine();
uint8_t Tn5250AttributeBefore(int address);

// Key functions of the table.
void Tn5250KeyAlarm();
void Tn5250KeyEnter();
void Tn5250KeySysReq();
void Tn5250KeyAttention();
void Tn5250KeyTab();
void Tn5250KeyBacktab();
void Tn5250KeyUp();
void Tn5250KeyDown();
void Tn5250KeyLeft();
void Tn5250KeyRight();
void Tn5250KeyNewLine();
void Tn5250KeyHome();
void Tn5250KeyEnd();
void Tn5250KeyForwardWord();
void Tn5250KeyBackwardWord();
void Tn5250KeyDelete();
void Tn5250KeyBackspace();
void Tn5250KeyFieldBackspace();
void Tn5250KeyDpBackspace();
void Tn5250KeySpBackspace();
void Tn5250KillWord();
void Tn5250BackwardKillWord();
