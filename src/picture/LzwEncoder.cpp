/*
 * Compresses palette indices into GIF's variable-width LZW codes, packed low bit first into
 * length-prefixed sub-blocks. Start, then Put calls, then Finish make one stream: Put matches the
 * longest known strings, Output packs their codes and Emit places the bytes. The caller's vector
 * is written through a kept pointer, so it must outlive the stream.
 */
#include "picture/LzwEncoder.h"

LzwEncoder::LzwEncoder(int codeSize)
    : CodeSize(codeSize), ClearCode(1 << codeSize), EndCode((1 << codeSize) + 1) {}

void LzwEncoder::Start(std::vector<uint8_t>& out) {
    Out = &out;
    BlockStart = out.size();
    out.push_back(0);
    Bits = 0;
    BitCount = 0;
    Current = NoCode;
    ClearDictionary();
    Output(ClearCode);
}

void LzwEncoder::ClearDictionary() {
    NextCode = EndCode + 1;
    CodeBits = CodeSize + 1;
    WidenAt = 1 << CodeBits;
    // Suffix and NextSibling may stay stale: they are reached only through FirstChild and written
    // before a code is linked.
    FirstChild.fill(NoChild);
}

void LzwEncoder::Put(const uint8_t* indices, size_t count) {
    size_t i = 0;
    // A string left open by the last call goes on here, so matches run across rows.
    if (Current == NoCode && count > 0) Current = indices[i++];
    int current = Current;
    for (; i < count; ++i) {
        const uint8_t index = indices[i];
        uint16_t child = FirstChild[static_cast<size_t>(current)];
        while (child != NoChild && Suffix[child] != index) child = NextSibling[child];
        if (child != NoChild) {
            current = child;
            continue;
        }
        Output(current);
        // A full dictionary starts again after a clear code; otherwise the string just
        // written, extended by this index, gets the next code.
        if (NextCode >= LargestCode) {
            // Must precede the reset, which narrows the codes: the decoder still reads this one at
            // the old width.
            Output(ClearCode);
            ClearDictionary();
        } else {
            const auto code = static_cast<uint16_t>(NextCode++);
            Suffix[code] = index;
            NextSibling[code] = FirstChild[static_cast<size_t>(current)];
            FirstChild[static_cast<size_t>(current)] = code;
        }
        current = index;
    }
    Current = current;
}

void LzwEncoder::Finish() {
    if (Current != NoCode) Output(Current);
    Output(EndCode);
    for (; BitCount > 0; BitCount -= 8) {
        Emit(static_cast<uint8_t>(Bits & 0xFFu));
        Bits >>= 8;
    }
    // Padding the last byte leaves this negative: 3 bits left end at -5.
    BitCount = 0;
    std::vector<uint8_t>& out = *Out;
    if (out[BlockStart] != 0) out.push_back(0);
    Out = nullptr;
}

void LzwEncoder::DropComplete() {
    std::vector<uint8_t>& out = *Out;
    // The open sub-block stays, since its length byte may still grow.
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(BlockStart));
    BlockStart = 0;
}

// With CodeSize 2, new codes start at 6, in three bits; the third string's output finds NextCode
// at 8, so later codes take four.
void LzwEncoder::Output(int code) {
    Bits |= static_cast<uint64_t>(code) << BitCount;
    BitCount += CodeBits;
    for (; BitCount >= 8; BitCount -= 8) {
        Emit(static_cast<uint8_t>(Bits & 0xFFu));
        Bits >>= 8;
    }
    // Codes grow a bit wider once the dictionary has used every code of the present width,
    // as the decoder expects them to.
    if (NextCode >= WidenAt) WidenAt = 1 << ++CodeBits;
}

void LzwEncoder::Emit(uint8_t byte) {
    std::vector<uint8_t>& out = *Out;
    if (out[BlockStart] == 255) {
        BlockStart = out.size();
        out.push_back(0);
    }
    out.push_back(byte);
    ++out[BlockStart];
}
