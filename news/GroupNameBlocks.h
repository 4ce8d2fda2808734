// The server's group names as LIST delivers them, kept in blocks of at most 4000 names
// so that no allocation grows with the number of groups; each block is sorted on its
// own and the blocks are merged while the group list file is written.
#pragma once
#include <memory>
#include <vector>

#include "platform/classlib/core/CStdioFile.h"

class GroupNameBlocks {
public:
    static const unsigned kBlockSize = 4000;

    GroupNameBlocks() { Clear(); }
    // Drops every name and starts one empty block.
    void Clear();
    // The count grows by one; at each multiple of 4000 a new block starts (so the first
    // holds 3999 names). An empty name is left out.
    void Add(const char* name, size_t length);
    unsigned long Count() const { return m_nCount; }
    size_t BlockCount() const { return m_blocks.size(); }
    size_t NamesInBlock(size_t block) const { return m_blocks[block].names.size(); }

    // Each block by plain byte comparison.
    void Sort();
    // Merges the sorted blocks into the stream, each name followed by "\r\n" (in the
    // library's text mode the line then ends CR CR LF); on equal names the later block
    // gives first. Names are freed as they are written. Throws CFileException.
    void Write(CStdioFile& file);

private:
    struct Block {
        std::vector<std::unique_ptr<char[]>> names;   // reserved at full size once
        size_t cursor = 0;
    };
    std::vector<Block> m_blocks;
    unsigned long m_nCount = 0;

    void StartBlock();
};

// Writes the sorted names to path through a new file that replaces the old one once it
// is complete: FALSE when it could not be created or written, and then the old file is
// as it was.
bool WriteGroupListFile(const char* path, GroupNameBlocks& names);
