// The host cache over the shared lookup rule: the list holds the entries, the
// framework's blocking gethostbyname resolves.
#include "GopherHostCache.h"

#include <memory>

#include "HostCacheRule.h"

namespace {

// Lets the shared lookup rule work on a CObList of CHostEntry objects. A newly resolved host waits
// in pending_, owned here, until KeepNew passes it to the list or DropNew frees it. NewAddress and
// KeepNew need a successful ResolveNew first.
class CacheEntries : public HostCacheEntries {
public:
    explicit CacheEntries(CObList& list) : list_(list) {}
    int Count() const override { return list_.GetCount(); }
    const char* OfficialName(int i) const override { return Entry(i)->m_strName; }
    uint32_t FirstAddress(int i) const override { return Entry(i)->GetAddress(); }
    bool ResolveNew(const char* host) override
    {
        pending_.reset(new CHostEntry);
        if (pending_->GetHostByName(host))
            return true;
        pending_.reset();
        return false;
    }
    uint32_t NewAddress() const override { return pending_->GetAddress(); }
    // release gives up ownership, so from here on the list's destructor frees the entry.
    void KeepNew() override { list_.AddTail(pending_.release()); }
    void DropNew() override { pending_.reset(); }

private:
    CObList& list_;
    std::unique_ptr<CHostEntry> pending_;

    CHostEntry* Entry(int i) const { return static_cast<CHostEntry*>(list_.GetAt(list_.FindIndex(i))); }
};

CGopherHostCache* gCache = nullptr;

}  // namespace

CGopherHostCache::~CGopherHostCache()
{
    // CObList does not delete the objects its pointers refer to, so each entry is freed here.
    while (!IsEmpty())
        delete static_cast<CHostEntry*>(RemoveHead());
}

u_long CGopherHostCache::Lookup(const char* host)
{
    CacheEntries entries(*this);
    return HostCacheLookup(entries, host);
}

CGopherHostCache& GopherHostCache()
{
    static CGopherHostCache own;
    return gCache ? *gCache : own;
}

void SetGopherHostCache(CGopherHostCache* cache) { gCache = cache; }
