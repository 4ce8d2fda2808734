// Test seams for the containers: a heap that fails on demand and a recorder of
// out-of-memory reports.
#ifndef TESTHEAP_H
#define TESTHEAP_H

#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTOutOfMemory.h"

// While alive, allocation calls from number `fail_from` on (0 = the next one) fail,
// and so does every request above `fail_above` bytes.
class FailingHeap {
public:
    explicit FailingHeap(long fail_from = -1, size_t fail_above = SIZE_MAX) {
        calls_ = 0;
        fail_from_ = fail_from;
        fail_above_ = fail_above;
        HTAllocator failing = {allocate, reallocate, nullptr};
        previous_ = HT_SetAllocator(failing);
    }
    ~FailingHeap() { HT_SetAllocator(previous_); }
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

    static long calls() { return calls_; }
    static void fail_from(long n) { calls_ = 0; fail_from_ = n; }
    static void fail_above(size_t size) { fail_above_ = size; }

private:
    static bool refuse(size_t size) {
        long call = calls_++;
        return (fail_from_ >= 0 && call >= fail_from_) || size > fail_above_;
    }
    static void* allocate(size_t size) { return refuse(size) ? nullptr : malloc(size ? size : 1); }
    static void* reallocate(void* block, size_t size) {
        return refuse(size) ? nullptr : realloc(block, size ? size : 1);
    }

    static inline long calls_ = 0;
    static inline long fail_from_ = -1;
    static inline size_t fail_above_ = SIZE_MAX;
    HTAllocator previous_;
};

// While alive, out-of-memory reports are collected instead of shown.
class ReportRecorder {
public:
    using Report = std::pair<std::string, std::string>;   // source, routine

    ReportRecorder() {
        reports_.clear();
        previous_ = ERR_SetOutOfMemoryHandler(record);
    }
    ~ReportRecorder() { ERR_SetOutOfMemoryHandler(previous_); }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    const std::vector<Report>& reports() const { return reports_; }

private:
    static void record(const char* source, const char* routine) {
        reports_.emplace_back(source ? source : "", routine ? routine : "");
    }

    static inline std::vector<Report> reports_;
    ERR_OutOfMemoryHandler previous_;
};

#endif
