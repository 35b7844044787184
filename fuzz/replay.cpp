// Replays files through the fuzz checks without libFuzzer: every file named on
// the command line, and every file inside a folder named there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The return value of each call is ignored, so reaching the final message only means every call
// returned.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        // A folder is read one level deep, skipping subfolders and other non-regular entries, in
        // the directory iterator's unspecified order.
        if (std::filesystem::is_directory(path)) {
            for (const auto& file : std::filesystem::directory_iterator(path))
                if (file.is_regular_file())
                    inputs.push_back(file.path());
        } else {
            // A named path is kept even if it does not exist; the open below then reports it.
            inputs.push_back(path);
        }
    }
    // No arguments, or only empty folders, end with exit code 1 rather than a success over
    // nothing.
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        // One unreadable input stops the whole replay with exit code 1, and no later file is run.
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        // The whole file, byte for byte; an empty file is passed with size zero.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed, every property held\n", inputs.size());
    return 0;
}
