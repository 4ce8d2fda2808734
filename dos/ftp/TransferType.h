// The transfer types: the table that type and its synonyms use, setting a type
// quietly (after login and around transfers), and the structure that struct keeps.
#pragma once
#include <cstdint>

namespace dosftp {

struct TransferType {
    const char* name;
    const char* letter;   // sent with TYPE
    int16_t code;
    bool sends_bytesize;  // TYPE L 8
};

constexpr int kTransferTypes = 5;
extern const TransferType ftp_types[kTransferTypes];

int16_t ftpcmd_type(int argc, char** argv);
int16_t ftpcmd_ascii(int argc, char** argv);
int16_t ftpcmd_binary(int argc, char** argv);
int16_t ftpcmd_image(int argc, char** argv);
int16_t ftpcmd_tenex(int argc, char** argv);
// Only file structure: says so and sends nothing.
int16_t ftpcmd_struct(int argc, char** argv);

// Runs the type command of the code (1 ascii, 3 binary, 4 tenex; others nothing)
// with verbose off, then sets verbose to the second argument.
void ftp_restore_type(int16_t code, int verbose);

}  // namespace dosftp
