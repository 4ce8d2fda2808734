// Exceptions of the class library, thrown by pointer: CException and its plain kinds, and
// TRY/CATCH/THROW/THROW_LAST/END_CATCH over C++ exceptions. A handler deletes the
// exception it caught when it ends, unless it threw that exception on.
#pragma once
#include "CObject.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE);
    ~CException() override;

    // Frees a heap exception; one made with bAutoDelete FALSE (a static one) stays.
    void Delete();
    // The text a person should read; FALSE when the exception has none.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr);

    BOOL m_bAutoDelete;
    // Set while THROW or THROW_LAST carries the object on, so the handler it leaves keeps it.
    BOOL m_bThrownOn;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    explicit CNotSupportedException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

// Thrown after the user has already been told (a failed data exchange); shows no box.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    explicit CUserException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};

template <class T>
[[noreturn]] void AfxThrow(T* e)
{
    e->m_bThrownOn = TRUE;
    throw e;
}

[[noreturn]] void AfxThrowMemoryException();   // a static object: no allocation needed
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();

// Copies text into a caller's buffer of nMax bytes, cut to fit; FALSE when nMax is 0.
BOOL AfxCopyErrorText(LPSTR lpszError, UINT nMax, const char* text);

// Owns the exception of one handler: deletes it when the handler ends, unless thrown on.
class CExceptionHandlerScope {
public:
    explicit CExceptionHandlerScope(CException* e) : m_e(e) { m_e->m_bThrownOn = FALSE; }
    ~CExceptionHandlerScope()
    {
        if (!m_e->m_bThrownOn)
            m_e->Delete();
    }
    void KeepForThrow() { m_e->m_bThrownOn = TRUE; }

private:
    CException* m_e;
    CExceptionHandlerScope(const CExceptionHandlerScope&) = delete;
    CExceptionHandlerScope& operator=(const CExceptionHandlerScope&) = delete;
};

#define TRY try {
#define CATCH(class_name, e) } catch (class_name* e) { CExceptionHandlerScope afxHandlerScope_(e);
#define AND_CATCH(class_name, e) } catch (class_name* e) { CExceptionHandlerScope afxHandlerScope_(e);
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL END_CATCH
#define THROW(e) AfxThrow(e)
#define THROW_LAST() do { afxHandlerScope_.KeepForThrow(); throw; } while (0)
