// The plain exception kinds and their texts.
#include "CException.h"

#include <cstring>

// Gives the plain exceptions their texts, their disposal and the functions that throw them. Each
// is thrown as a pointer through AfxThrow, and the catching handler's scope calls Delete when it
// ends, which frees heap objects and leaves static ones alone.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete), m_bThrownOn(FALSE) {}

CException::~CException() {}

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The fallback for kinds without a text, CUserException among them: an empty string and FALSE.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError)
        *lpszError = '\0';
    return FALSE;
}

BOOL AfxCopyErrorText(LPSTR lpszError, UINT nMax, const char* text)
{
    if (!lpszError || nMax == 0)
        return FALSE;
    size_t n = std::strlen(text);
    // Keeps room for the terminator: with nMax 4, "Out of memory." becomes "Out".
    if (n >= nMax)
        n = nMax - 1;
    std::memcpy(lpszError, text, n);
    lpszError[n] = '\0';
    return TRUE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return AfxCopyErrorText(lpszError, nMaxError, "Out of memory.");
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return AfxCopyErrorText(lpszError, nMaxError, "The operation is not supported.");
}

void AfxThrowMemoryException()
{
    // Made with bAutoDelete FALSE, so that Delete leaves this shared object alone; heap memory may
    // be just what has run out.
    static CMemoryException outOfMemory(FALSE);
    AfxThrow(&outOfMemory);
}

void AfxThrowNotSupportedException() { AfxThrow(new CNotSupportedException); }

void AfxThrowUserException() { AfxThrow(new CUserException); }
