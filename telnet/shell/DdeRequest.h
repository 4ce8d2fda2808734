// A session request of the command-line launcher: its item ("host [port]") and the
// titles of the session it opens.
#pragma once

struct SessionRecord;

enum { DDE_ITEM_SIZE = 80 };   // the block that carries an item: 79 characters and a 0

// The item's host and port words: false when there is no host, or the port is not 1-4
// digits. Port empty: the record's own stays. Only the first 79 characters count.
struct DdeItem {
    char Host[DDE_ITEM_SIZE];
    char Port[5];
};
bool ParseDdeItem(const char* item, DdeItem& out);

// Prepares a live record for a launcher's session: no nickname, no definition, the host
// and port of the item, "Corvalink - " and at most 21 characters of the host as its title,
// and the list entry (the title padded to 79, the slot number as a byte, a 0).
void PrepareDdeSession(SessionRecord& record, const DdeItem& item, int slot);
