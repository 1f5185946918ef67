// Pieces of a binary form stream, spelled out the way the format lays them down, for tests
// that make binary form files by hand (as the IDE writes them, in types no converter here
// writes).
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

inline std::string LittleEndian(uint64_t v, size_t size)
{
    std::string s;
    for (size_t i = 0; i < size; ++i, v >>= 8) s += char(v & 0xFF);
    return s;
}

// A name or an 8-bit string of up to 255 bytes, after its length byte.
inline std::string Short(const std::string& s)
{
    return char(s.size()) + s;
}

// A value of Type whose Payload (Count units of it) follows a 32-bit count.
inline std::string Long(uint8_t type, const std::string& payload, size_t count)
{
    return char(type) + LittleEndian(count, 4) + payload;
}

inline std::string Float32(float f)
{
    return LittleEndian(std::bit_cast<uint32_t>(f), 4);
}

inline std::string Float64(double d)
{
    return LittleEndian(std::bit_cast<uint64_t>(d), 8);
}

// The resource header that the IDE writes before the stream, naming the form's class.
inline std::string ResourceHeader(const std::string& upperClassName, size_t streamSize)
{
    return Bytes({0xFF, 0x0A, 0x00}) + upperClassName + '\0' + Bytes({0x30, 0x10}) + LittleEndian(streamSize, 4);
}
