// The replaceable alert presenter.
#include "HTAlert.h"

namespace {

// Holds the one presenter in force and fills the null members of a new one from the platform's, so
// that Alert_Beep can call its member untested.
AlertPresenter complete(AlertPresenter presenter) {
    AlertPresenter system = Alert_SystemPresenter();
    if (!presenter.warning) presenter.warning = system.warning;
    if (!presenter.error) presenter.error = system.error;
    if (!presenter.yesNo) presenter.yesNo = system.yesNo;
    if (!presenter.userPassword) presenter.userPassword = system.userPassword;
    if (!presenter.beep) presenter.beep = system.beep;
    return presenter;
}

bool gInstalled = false;
AlertPresenter gPresenter;

}  // namespace

AlertPresenter Alert_CurrentPresenter(void) {
    // The platform's presenter is fetched on first use, not at start-up.
    if (!gInstalled) {
        gPresenter = Alert_SystemPresenter();
        gInstalled = true;
    }
    return gPresenter;
}

AlertPresenter Alert_SetPresenter(AlertPresenter presenter) {
    // Asked for before the overwrite, so even the first caller gets a filled presenter to restore
    // later.
    AlertPresenter previous = Alert_CurrentPresenter();
    gPresenter = complete(presenter);
    return previous;
}

void Alert_Beep(unsigned int type) { Alert_CurrentPresenter().beep(type); }
