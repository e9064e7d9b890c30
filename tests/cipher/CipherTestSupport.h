#pragma once

// Byte and file helpers for the cipher tests, independent of the code under test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline Bytes fromHex(std::string_view hex)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

inline Bytes readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes 0, 1, 2, ... wrapping at 256.
inline Bytes countingBytes(std::size_t n)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(i);
    return out;
}

// A fresh directory per test, removed afterwards. Made in the constructor so
// that fixture members can already use it.
class TempDirTest : public ::testing::Test {
protected:
    TempDirTest()
    {
        std::random_device seed;
        do {
            dir_ = std::filesystem::temp_directory_path() / ("servo-cipher-" + std::to_string(seed()));
        } while (!std::filesystem::create_directory(dir_));
    }
    ~TempDirTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path path(const char* name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
};
