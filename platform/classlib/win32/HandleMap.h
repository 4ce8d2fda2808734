// The maps from Windows handles to the library's objects: permanent objects that a program
// made and attached, and temporary wrappers that FromHandle makes for other handles and
// the idle processing frees.
#pragma once
#include <unordered_map>

template <class HANDLE_T, class OBJECT_T>
class CHandleMap {
public:
    OBJECT_T* LookupPermanent(HANDLE_T h) const
    {
        auto it = permanent_.find(h);
        return it == permanent_.end() ? nullptr : it->second;
    }
    OBJECT_T* LookupTemporary(HANDLE_T h) const
    {
        auto it = temporary_.find(h);
        return it == temporary_.end() ? nullptr : it->second;
    }
    void SetPermanent(HANDLE_T h, OBJECT_T* object) { permanent_[h] = object; }
    void RemovePermanent(HANDLE_T h, OBJECT_T* object)
    {
        auto it = permanent_.find(h);
        if (it != permanent_.end() && it->second == object)
            permanent_.erase(it);
    }

    // make(h) gives a new wrapper holding the handle; clear(object) lets go of the handle
    // so that deleting the wrapper leaves it alone.
    template <class Make>
    OBJECT_T* FromHandle(HANDLE_T h, Make make)
    {
        if (!h)
            return nullptr;
        if (OBJECT_T* p = LookupPermanent(h))
            return p;
        if (OBJECT_T* p = LookupTemporary(h))
            return p;
        OBJECT_T* p = make(h);
        temporary_[h] = p;
        return p;
    }
    template <class Clear>
    void DeleteTemporary(Clear clear)
    {
        std::unordered_map<HANDLE_T, OBJECT_T*> gone;
        gone.swap(temporary_);
        for (auto& entry : gone) {
            clear(entry.second);
            delete entry.second;
        }
    }
    size_t TemporaryCount() const { return temporary_.size(); }

private:
    std::unordered_map<HANDLE_T, OBJECT_T*> permanent_;
    std::unordered_map<HANDLE_T, OBJECT_T*> temporary_;
};
