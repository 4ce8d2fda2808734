// The blocks of group names, their sort and the merge into the group list file.
#include "GroupNameBlocks.h"

#include <algorithm>
#include <cstring>

#include "NewsFiles.h"

// Collects names in blocks, sorts each block and merges them into a file. Add fills the last
// block, Sort orders the blocks and rewinds their cursors, and Write repeatedly takes the smallest
// name under the cursors. Sort must therefore run after the last Add and before Write. Because
// Write frees the strings, the names must be cleared and added anew before another Sort or Write.
void GroupNameBlocks::Clear()
{
    m_blocks.clear();
    m_nCount = 0;
    StartBlock();
}

void GroupNameBlocks::StartBlock()
{
    m_blocks.emplace_back();
    m_blocks.back().names.reserve(kBlockSize);
}

void GroupNameBlocks::Add(const char* name, size_t length)
{
    if (!name || length == 0)
        return;
    // Counted before the test below, so the 4000th name opens the second block and is stored
    // there.
    m_nCount++;
    if (m_nCount % kBlockSize == 0)
        StartBlock();
    // The name need not be terminated; the copy adds the NUL that strcmp and WriteString rely on.
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), name, length);
    copy[length] = '\0';
    m_blocks.back().names.push_back(std::move(copy));
}

void GroupNameBlocks::Sort()
{
    for (Block& block : m_blocks) {
        std::sort(block.names.begin(), block.names.end(),
                  [](const std::unique_ptr<char[]>& a, const std::unique_ptr<char[]>& b) {
                      return std::strcmp(a.get(), b.get()) < 0;
                  });
        block.cursor = 0;
    }
}

void GroupNameBlocks::Write(CStdioFile& file)
{
    for (;;) {
        Block* next = nullptr;
        for (Block& block : m_blocks) {
            if (block.cursor >= block.names.size())
                continue;
            // "<=": of equal names the later block's goes first.
            if (!next || std::strcmp(block.names[block.cursor].get(), next->names[next->cursor].get()) <= 0)
                next = &block;
        }
        if (!next)
            break;
        std::unique_ptr<char[]>& name = next->names[next->cursor++];
        file.WriteString(name.get());
        file.WriteString("\r\n");
        name.reset();
    }
}

bool WriteGroupListFile(const char* path, GroupNameBlocks& names)
{
    CStdioFile file;
    // A failure part way has already freed the names written so far, so a retry needs the list
    // collected again.
    return ReplaceStdioFile(file, path, CFile::typeText, [&] { names.Write(file); }) != FALSE;
}
