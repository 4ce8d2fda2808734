// The Find dialog's text and Match Case, kept between finds for the whole program.
#include "Dialogs.h"

char gFindText[FIND_TEXT_SIZE] = "";
int gFindMatchCase = 0;
