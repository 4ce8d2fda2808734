// The post commands: "New" and "Follow Up" compose an article in a dialog, write the
// posting file and post it through the frame or store it as a deferred post.
#pragma once
#include "ComposeDlg.h"

class CNewsShell;

// The dialog for a new article or a follow-up to the article selected in the open group,
// filled from the document; null (after its box) when no group is selected. The caller
// deletes it.
CComposeDlg* PreparePost(CNewsShell& shell, BOOL followUp);
// The whole command; the dialog's result, or IDCANCEL when it did not run.
INT_PTR PostArticle(CNewsShell& shell, BOOL followUp, BOOL quote);
