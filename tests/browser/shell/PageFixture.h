// Hand-laid pages for the document window's and selection's walks: elements at the
// rectangles a test gives, chained in the order given, with the fake fonts of the
// layout tests (no style sheet: every character 8 px wide, 16 high).
#ifndef PAGEFIXTURE_H
#define PAGEFIXTURE_H

#include <string.h>

#include <string>
#include <vector>

#include "browser/document/include/Document.h"
#include "browser/document/include/Form.h"
#include "tests/browser/document/LayoutTestSupport.h"

// Builds a Document in memory from elements that a test places by hand. The adding methods return
// an element's index and store its strings in one shared pool, referred to by offset and length.
// Pointers into the vectors and the pool are set in finish(), because adding more can move the
// storage; call it after the last addition and before walking the document. The Page owns
// everything the Document points to and must outlive its use.
enum { PAGE_CHAR = 8, PAGE_LINE = 16 };

class Page {
public:
    Page() { memset(&document_, 0, sizeof document_); }

    // A run of text at (left, top), as wide as its characters.
    int32_t text(const std::string& text, int32_t left, int32_t top) {
        // "abc" at (10, 20) ends at right 34, bottom 36.
        Element e = blank(ELE_TEXT, left, top, left + PAGE_CHAR * static_cast<int32_t>(text.size()), top + PAGE_LINE);
        e.textOffset = put(text);
        e.textLength = static_cast<uint16_t>(text.size());
        return add(e);
    }
    int32_t element(int type, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t flags = 0,
                    const std::string& href = "") {
        Element e = blank(type, left, top, right, bottom);
        e.flags = flags;
        if (!href.empty()) {
            e.hrefOffset = put(href);
            e.hrefLength = static_cast<uint16_t>(href.size());
        }
        return add(e);
    }
    // A form control; window says whether it has a control window.
    int32_t control(int type, int32_t formStart, bool window, const std::string& name = "") {
        controls_.push_back(FormControl());
        memset(&controls_.back(), 0, sizeof(FormControl));
        controls_.back().formStart = formStart;
        // The handle is made from the control's position, 0x101 for the first, so it is distinct
        // and not null; no window is created.
        controls_.back().window = window ? reinterpret_cast<HWND>(static_cast<uintptr_t>(0x100 + controls_.size())) : nullptr;
        Element e = blank(type, 0, 0, 10, 10);
        e.nameOffset = name.empty() ? -1 : put(name);
        e.nameLength = static_cast<uint16_t>(name.size());
        int32_t index = add(e);
        controlOf_[index] = static_cast<int32_t>(controls_.size()) - 1;   // pointed to in finish
        return index;
    }
    // The chain in this order; by default the order of making.
    Document* finish(std::vector<int32_t> order = {}) {
        // An empty order means all elements as made, so an empty chain comes only from a page
        // without elements.
        if (order.empty())
            for (int32_t i = 0; i < static_cast<int32_t>(elements_.size()); i++) order.push_back(i);
        // With {2, 0}, element 2 leads to 0, which ends the chain with -1 and becomes lastElement.
        // Elements left out stay in the array, unlinked.
        for (size_t i = 0; i < order.size(); i++)
            elements_[order[i]].next = i + 1 < order.size() ? order[i + 1] : -1;
        for (size_t i = 0; i < elements_.size(); i++)
            if (controlOf_[i] >= 0) elements_[i].control = &controls_[controlOf_[i]];
        document_.pool = pool_.empty() ? nullptr : &pool_[0];
        document_.poolUsed = static_cast<int32_t>(pool_.size());
        document_.elements = elements_.empty() ? nullptr : elements_.data();
        document_.elementCount = static_cast<int32_t>(elements_.size());
        document_.lastElement = order.empty() ? -1 : order.back();
        document_.selStartElement = document_.selEndElement = -1;
        document_.elementUnderMouse = -1;
        // The extent covers unchained elements too.
        for (const Element& e : elements_) {
            if (e.right > document_.width) document_.width = e.right;
            if (e.bottom > document_.height) document_.height = e.bottom;
        }
        return &document_;
    }
    // The reference is valid until the next element is added.
    Element& at(int32_t i) { return elements_[i]; }
    Document* document() { return &document_; }

private:
    Element blank(int type, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        Element e;
        memset(&e, 0, sizeof e);
        e.type = static_cast<uint8_t>(type);
        e.left = left;
        e.top = top;
        e.right = right;
        e.bottom = bottom;
        e.baseline = top + PAGE_LINE - PAGE_LINE / 4;
        // 0 is a valid pool offset, so -1 marks a missing string.
        e.hrefOffset = e.nameOffset = -1;
        e.next = -1;
        return e;
    }
    int32_t put(const std::string& text) {
        // Strings lie back to back without terminators: "ab" then "cde" gives offsets 0 and 2.
        int32_t offset = static_cast<int32_t>(pool_.size());
        pool_ += text;
        return offset;
    }
    int32_t add(const Element& e) {
        elements_.push_back(e);
        // Keeps controlOf_ parallel to elements_; -1 means no control.
        controlOf_.push_back(-1);
        return static_cast<int32_t>(elements_.size()) - 1;
    }

    Document document_;
    std::vector<Element> elements_;
    std::vector<FormControl> controls_;
    std::vector<int32_t> controlOf_;
    std::string pool_;
};

#endif
