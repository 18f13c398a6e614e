// Replays kept fuzz inputs without libFuzzer: every regular file under each folder named on the
// command line is handed to LLVMFuzzerTestOneInput once, in name order. A target that finds a
// fault aborts, so the test fails; a folder that is missing or holds no file at all is an error
// too (a mistyped path must not pass as "nothing to replay"), except a regressions folder, which
// is empty until a fault has been found.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<std::filesystem::path> filesUnder(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    int replayed = 0;
    for (int index = 1; index < argc; ++index) {
        const std::filesystem::path folder(argv[index]);
        const bool optional = folder.filename() == "regressions" || folder.parent_path().filename() == "regressions";
        if (!std::filesystem::is_directory(folder)) {
            if (optional)
                continue;
            std::fprintf(stderr, "no such folder: %s\n", argv[index]);
            return 2;
        }
        const std::vector<std::filesystem::path> files = filesUnder(folder);
        if (files.empty() && !optional) {
            std::fprintf(stderr, "no inputs in %s\n", argv[index]);
            return 2;
        }
        for (const auto &file : files) {
            std::ifstream stream(file, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 2;
}
