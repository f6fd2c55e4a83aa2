// zpk: packs files into a resource archive, and lists or prints what an archive holds.
//
//   zpk pack OUT.zpk [--chunk BYTES] [--level 0-9] --root DIR NAME... [--root DIR2 NAME...]
//       each NAME is read from DIR/NAME and stored under NAME; a NAME of the form @FILE reads
//       the names from FILE, one a line. The archive is written atomically.
//   zpk list ARCHIVE      one line per file: unpacked size, packed size, "z" or "-", name
//   zpk cat ARCHIVE NAME  the file's bytes on standard output
//
// Exit status 0 on success, 1 on a failure (told on standard error), 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tools/zpk/ZpkWriter.h"
#include "zp/Package.h"

namespace {

int usage() {
    std::cerr << "usage: zpk pack OUT.zpk [--chunk BYTES] [--level 0-9] --root DIR NAME... [--root DIR NAME...]\n"
                 "       zpk list ARCHIVE\n"
                 "       zpk cat ARCHIVE NAME\n";
    return 2;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool parseNumber(const std::string& text, long min, long max, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= min && value <= max;
}

int pack(const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    const std::string out = args[0];
    zpk::WriterOptions options;
    struct Input {
        std::string root, name;
    };
    std::vector<Input> inputs;
    std::string root;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        long value = 0;
        if (a == "--chunk" && i + 1 < args.size()) {
            if (!parseNumber(args[++i], zp::kMinChunkSize, 1L << 30, value)) return usage();
            options.chunkSize = static_cast<uint32_t>(value);
        } else if (a == "--level" && i + 1 < args.size()) {
            if (!parseNumber(args[++i], 0, 9, value)) return usage();
            options.level = static_cast<int>(value);
        } else if (a == "--root" && i + 1 < args.size()) {
            root = args[++i];
        } else if (root.empty()) {
            return usage();
        } else if (a.size() > 1 && a[0] == '@') {
            std::ifstream list(a.substr(1));
            if (!list) {
                std::cerr << "zpk: can't read the name list '" << a.substr(1) << "'\n";
                return 1;
            }
            for (std::string line; std::getline(list, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty()) inputs.push_back({root, line});
            }
        } else {
            inputs.push_back({root, a});
        }
    }
    zpk::ZpkWriter writer(options);
    std::string error;
    for (const Input& in : inputs) {
        std::vector<uint8_t> bytes;
        // The name is checked before it is used as a path, so nothing outside the root is read.
        if (!zp::isSafeEntryName(in.name)) {
            std::cerr << "zpk: '" << in.name << "' is not a plain relative file name\n";
            return 1;
        }
        if (!readFile(in.root + "/" + in.name, bytes)) {
            std::cerr << "zpk: can't read '" << in.root << "/" << in.name << "'\n";
            return 1;
        }
        if (!writer.addFile(in.name, std::move(bytes), error)) {
            std::cerr << "zpk: " << error << "\n";
            return 1;
        }
    }
    if (!writer.write(out, error)) {
        std::cerr << "zpk: " << error << "\n";
        return 1;
    }
    return 0;
}

std::unique_ptr<zp::Package> openArchive(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::cerr << "zpk: can't open '" << path << "'\n";
        return nullptr;
    }
    std::unique_ptr<zp::Package> package = zp::Package::open(path, f);
    if (!package) std::cerr << "zpk: '" << path << "' is not a readable archive\n";
    return package;
}

int list(const std::string& path) {
    std::unique_ptr<zp::Package> package = openArchive(path);
    if (!package) return 1;
    for (const zp::Entry& e : package->getEntries())
        std::printf("%10u %10u %c %s\n", e.unpackedSize, e.packedSize, (e.flags & zp::kFlagCompressed) ? 'z' : '-',
                    e.name.c_str());
    return 0;
}

int cat(const std::string& path, const std::string& name) {
    std::unique_ptr<zp::Package> package = openArchive(path);
    if (!package) return 1;
    std::vector<uint8_t> bytes;
    if (!package->getFileData(name, bytes)) {
        std::cerr << "zpk: '" << name << "' is not in '" << path << "' or does not read\n";
        return 1;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "pack") return pack(args);
    if (command == "list" && args.size() == 1) return list(args[0]);
    if (command == "cat" && args.size() == 2) return cat(args[0], args[1]);
    return usage();
}
