// Test-only fault hook for files: makes a later open, read, write or seek of the system
// fail with a chosen cause, as a full disk or a bad sector would. Tests run as root, so
// permissions never fail on their own.
#pragma once

enum FileFaultOp { faultOpen, faultRead, faultWrite, faultSeek };

// The n-th such system call from now (1: the next one) fails with the CFileException cause.
void FileFault_Arm(FileFaultOp op, int n, int cause);
void FileFault_Clear();

// For the file classes: TRUE when this call is the one to fail; gives the cause and an
// error number of this build's system that means it.
bool FileFault_Fires(FileFaultOp op, int* cause, long* osError);
