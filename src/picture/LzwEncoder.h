// Compresses the colour indices of one GIF image into its LZW data: the sub-blocks of at
// most 255 bytes that follow the image's code size byte, up to and with the empty block that
// ends them. Its codes are code for code those of the GIF library's own compressor (the same
// dictionary, cleared at the same code, the same widths), so a file comes out byte for byte
// the same whichever of the two compressed it. It is the faster of the two because a string
// is extended by a look among its own few extensions instead of through a hash table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class LzwEncoder {
  public:
    // codeSize: the code size byte of the images, 2 to 8; every index is below 1 << codeSize.
    explicit LzwEncoder(int codeSize);

    // Starts an image, whose data go on the end of out until Finish.
    void Start(std::vector<uint8_t>& out);
    // The image's next indices, row after row.
    void Put(const uint8_t* indices, size_t count);
    void Finish();

    // The bytes at the front of the output that are final (whole sub-blocks and whatever
    // came before Start), which the caller may hand on and drop while the image goes on.
    size_t CompleteBytes() const { return BlockStart; }
    void DropComplete();

  private:
    void Output(int code);
    void Emit(uint8_t byte);
    void ClearDictionary();

    static constexpr int LargestCode = 4095;
    static constexpr int NoCode = -1;
    static constexpr uint16_t NoChild = 0;  // no string's extension has code 0

    int CodeSize;
    int ClearCode;
    int EndCode;
    int NextCode = 0;
    int CodeBits = 0;
    int WidenAt = 0;  // the next code that needs one bit more
    int Current = NoCode;
    uint64_t Bits = 0;
    int BitCount = 0;
    std::vector<uint8_t>* Out = nullptr;
    size_t BlockStart = 0;
    // The dictionary: each code's first extension, the next extension of the same string,
    // and the index an extension adds.
    std::array<uint16_t, LargestCode + 1> FirstChild{};
    std::array<uint16_t, LargestCode + 1> NextSibling{};
    std::array<uint8_t, LargestCode + 1> Suffix{};
};
