// Exceptions thrown by pointer: a handler deletes what it caught unless it threw it on;
// run-time classes tell the kinds apart.
#include "platform/classlib/core/CException.h"

#include <gtest/gtest.h>

#include "platform/classlib/core/CFileException.h"

namespace {

// The count of live CountedException objects is the evidence for when an exception is freed: the
// constructor raises it and the destructor lowers it. The first three tests throw through the
// macros, read the count inside a handler and read it again after END_CATCH, expecting 1 while the
// exception is held and 0 once it is gone. The last test turns to exceptions that no handler may
// delete and to the run-time class queries.
int gAlive = 0;

class CountedException : public CException {
public:
    CountedException() { gAlive++; }
    ~CountedException() override { gAlive--; }
};

}  // namespace

TEST(CException, AHandlerDeletesWhatItCaught)
{
    TRY {
        THROW(new CountedException);
    }
    CATCH(CountedException, e) {
        EXPECT_EQ(1, gAlive);
        EXPECT_FALSE(e->m_bThrownOn);
    }
    END_CATCH
    EXPECT_EQ(0, gAlive);
}

TEST(CException, ThrowLastAndThrowPassItOnToTheOuterHandler)
{
    int outer = 0;
    TRY {
        TRY {
            THROW(new CountedException);
        }
        CATCH(CException, e) {
            // Rethrowing leaves the object alive, so the inner END_CATCH must not delete it: the
            // outer handler still reads a count of 1.
            THROW_LAST();
        }
        END_CATCH
    }
    CATCH(CountedException, e) {   // THROW_LAST keeps the original type
        outer++;
        EXPECT_EQ(1, gAlive);
    }
    END_CATCH
    EXPECT_EQ(1, outer);
    EXPECT_EQ(0, gAlive);

    TRY {
        TRY {
            THROW(new CountedException);
        }
        CATCH(CountedException, e) {
            // Throwing the caught pointer by name must count as passing it on. If the inner
            // handler deleted it, the outer one would hold a dead object.
            THROW(e);
        }
        END_CATCH
    }
    CATCH(CountedException, e) {
        outer++;
        EXPECT_EQ(1, gAlive);
    }
    END_CATCH
    EXPECT_EQ(2, outer);
    EXPECT_EQ(0, gAlive);
}

TEST(CException, ANewExceptionInAHandlerStillFreesTheOldOne)
{
    TRY {
        TRY {
            THROW(new CountedException);
        }
        CATCH(CountedException, e) {
            // The new exception leaves the handler before END_CATCH, so the old object has to be
            // freed during unwinding; the outer handler already reads 0.
            AfxThrowFileException(CFileException::diskFull, -1, "x");
        }
        END_CATCH
    }
    CATCH(CFileException, e) {
        EXPECT_EQ(0, gAlive);
        EXPECT_EQ(CFileException::diskFull, e->m_cause);
    }
    AND_CATCH_ALL(e) {
        ADD_FAILURE() << "wrong handler";
    }
    END_CATCH_ALL
    EXPECT_EQ(0, gAlive);
}

TEST(CException, StaticExceptionsAreNeverDeletedAndKindsAreKnown)
{
    int caught = 0;
    // Repeated throws would touch freed memory if the first handler had deleted the static
    // exception.
    for (int i = 0; i < 3; i++) {
        TRY {
            AfxThrowMemoryException();
        }
        CATCH(CMemoryException, e) {
            EXPECT_FALSE(e->m_bAutoDelete);
            char text[64];
            EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
            EXPECT_STREQ("Out of memory.", text);
            caught++;
        }
        END_CATCH
    }
    EXPECT_EQ(3, caught);

    CFileException fe(CFileException::accessDenied, 5, "C:\\A.TXT");
    EXPECT_TRUE(fe.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(fe.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(fe.IsKindOf(RUNTIME_CLASS(CMemoryException)));
    EXPECT_STREQ("CFileException", fe.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CFileException)->CreateObject());   // no dynamic creation
    char text[16];
    EXPECT_TRUE(fe.GetErrorMessage(text, sizeof text));   // cut to fit
    // A 16-byte buffer holds 15 characters and the terminator.
    EXPECT_EQ(15u, strlen(text));
}
