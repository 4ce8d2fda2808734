// The replaceable help presenter.
#include "HelpPresenter.h"

namespace {

// Sends help requests through one replaceable function pointer, which starts out as this call to
// WinHelpA.
BOOL RealWinHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data)
{
    return WinHelpA(owner, helpFile, command, data);
}

HelpPresenter& Current()
{
    static HelpPresenter presenter = RealWinHelp;
    return presenter;
}

}  // namespace

BOOL Help_Show(HWND owner, const char* helpFile, UINT command, ULONG_PTR data)
{
    // A null file name goes on as an empty string, so a presenter can read it without a test.
    return Current()(owner, helpFile ? helpFile : "", command, data);
}

HelpPresenter Help_SetPresenter(HelpPresenter presenter)
{
    HelpPresenter previous = Current();
    Current() = presenter ? presenter : RealWinHelp;
    return previous;
}
