// The type command, its synonyms, the quiet type switch and struct.
#include "TransferType.h"

#include "Control.h"
#include "Settings.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace dosftp {

// Sets the transfer type by sending TYPE to the server and keeps the accepted name and code in
// ftp_settings. The synonyms and the quiet switch end in ftpcmd_type, which looks its argument up
// in this table. Rows are tried from the top, so their order decides which type an abbreviation
// selects. The codes are what ftp_restore_type takes to bring a type back.
const TransferType ftp_types[kTransferTypes] = {
    {"ascii", "A", 1, false},
    {"binary", "I", 3, false},
    {"image", "I", 3, false},
    {"ebcdic", "E", 2, false},
    {"tenex", "L", 4, true},
};

int16_t ftpcmd_type(int argc, char** argv)
{
    if (argc > 2) {
        std::printf("usage: %s [", argv[0]);
        for (int i = 0; i < kTransferTypes; ++i)
            std::printf("%s%s", i == 0 ? " " : " | ", ftp_types[i].name);
        std::printf(" ]\n");
        ftp_cmd_status = -1;
        return 0;
    }
    if (argc < 2) {
        std::printf("Using %s mode to transfer files.\n", ftp_settings.type_name);
        ftp_cmd_status = 0;
        return 0;
    }
    const char* wanted = argv[1];
    size_t length = std::strlen(wanted);
    const TransferType* type = nullptr;
    for (const TransferType& t : ftp_types) {
        // The argument may be any leading part of a name, in either case: "b" finds binary and "i"
        // finds image. An empty argument matches the first row, ascii.
        if (strncasecmp(t.name, wanted, length) == 0 && length <= std::strlen(t.name)) {
            type = &t;
            break;
        }
    }
    if (!type) {
        std::printf("%s: unknown mode\n", wanted);
        ftp_cmd_status = -1;
        return 0;
    }
    int code = type->sends_bytesize ? ftp_command("TYPE %s %s", type->letter, ftp_conn.bytesize)
                                    : ftp_command("TYPE %s", type->letter);
    // Only a 2xx reply, such as 200 / 100 = 2, changes the settings; after a 504 the old name and
    // code still stand.
    if (code / 100 == 2) {
        std::snprintf(ftp_settings.type_name, sizeof ftp_settings.type_name, "%s", type->name);
        ftp_settings.type_code = type->code;
    }
    return 0;
}

namespace {
// Builds the two-element argv of a typed command, so ftpcmd_type goes straight to the look-up.
int16_t runType(char* command, const char* name)
{
    char* argv[] = {command, const_cast<char*>(name), nullptr};
    return ftpcmd_type(2, argv);
}
}  // namespace

int16_t ftpcmd_ascii(int, char** argv) { return runType(argv[0], "ascii"); }
int16_t ftpcmd_binary(int, char** argv) { return runType(argv[0], "binary"); }
int16_t ftpcmd_image(int, char** argv) { return runType(argv[0], "image"); }
int16_t ftpcmd_tenex(int, char** argv) { return runType(argv[0], "tenex"); }

int16_t ftpcmd_struct(int, char**)
{
    std::printf("We only support %s structure, sorry.\n", ftp_conn.structure);
    ftp_cmd_status = -1;
    return 0;
}

void ftp_restore_type(int16_t code, int verbose)
{
    ftp_settings.verbose = 0;
    static char command[] = "type";
    // Binary and image share code 3, so restoring it leaves binary as the type name.
    if (code == 1)
        runType(command, "ascii");
    else if (code == 3)
        runType(command, "binary");
    else if (code == 4)
        runType(command, "tenex");
    ftp_settings.verbose = verbose;
}

}  // namespace dosftp
