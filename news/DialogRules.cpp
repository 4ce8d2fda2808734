// The server name test and the animation step.
#include "DialogRules.h"

#include "suite/framework/WordString.h"

bool IsBlankServerName(const char* text)
{
    CWordString name(text ? text : "");
    name.SetDelimiters(" \n\t\r");
    return name.Strip('B', " \n\t\r").IsEmpty();
}

int NextAnimationFrame(int frame) { return frame >= 3 || frame < 0 ? 0 : frame + 1; }
