/*
 * Turns text with S2 records into a memory image of fixed size, which can then be read block by
 * block or saved to a file the user chooses. Convert() drives the work: it places the records'
 * bytes, sums the whole image into a 16-bit checksum and saves on request. The image is allocated
 * once in the constructor; if that fails, the public operations on it do nothing and return 0.
 * SetBlockSize() sets the size that GetBlock() cuts by.
 */
#include "download/image/change_to_binary.h"

#include <cstring>
#include <new>
#include <numeric>

#include "data/trace.h"
#include "download/image/hex_pairs.h"
#include "download/image/image_blocks.h"
#include "platform/files.h"
#include "ui/file_chooser.h"

namespace {

constexpr const char *kTag = "CChangeToBinary";
constexpr std::uint8_t kErased = 0xFF;

// Gives null instead of throwing when memory is short. The bytes are not initialised; the
// constructor's Clear() fills them.
std::unique_ptr<std::uint8_t[]> AllocateImage(std::size_t size)
{
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

// Reads pairs of characters from a position on, never past the end of the text.
class PairReader {
public:
    PairReader(std::string_view text, std::size_t position) : m_text(text), m_position(position) {}
    // Position must not exceed the text's size, or the unsigned difference would wrap to a huge
    // number.
    bool Has(std::size_t pairs) const { return m_text.size() - m_position >= 2 * pairs; }
    // Does no check of its own: call Has() first.
    std::uint8_t Next()
    {
        const std::uint8_t byte = CChangeToBinary::HexToByte(m_text[m_position], m_text[m_position + 1]);
        m_position += 2;
        return byte;
    }
    std::size_t Position() const { return m_position; }

private:
    std::string_view m_text;
    std::size_t m_position;
};

} // namespace

CChangeToBinary::CChangeToBinary(ui::FileChooser &chooser) : CChangeToBinary(chooser, AllocateImage) {}

// The allocator must return at least kImageSize bytes or null.
CChangeToBinary::CChangeToBinary(ui::FileChooser &chooser, const ImageAllocator &allocate)
    : m_chooser(chooser), m_pImage(allocate(kImageSize))
{
    if (!m_pImage) {
        data::Trace(kTag, "...not enough memory!!!");
        return;
    }
    Clear();
}

CChangeToBinary::~CChangeToBinary() = default;

void CChangeToBinary::Clear()
{
    if (m_pImage)
        std::memset(m_pImage.get(), kErased, kImageSize);
}

// A pair that is not hexadecimal counts as 0, so a bad character does not stop the conversion.
std::uint8_t CChangeToBinary::HexToByte(char high, char low)
{
    if (!download::IsHexPair(high, low))
        return 0;
    return download::HexPairValue(high, low);
}

std::string CChangeToBinary::ChecksumToText(std::uint16_t checksum)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    // The shifts run 12, 8, 4, 0, highest digit first: 0x1A2F gives "1A2F".
    for (int i = 0; i < 4; ++i)
        text[i] = kDigits[(checksum >> (12 - 4 * i)) & 0xF];
    return text;
}

std::uint32_t CChangeToBinary::ByteSum() const
{
    if (!m_pImage)
        return 0;
    return std::accumulate(m_pImage.get(), m_pImage.get() + kImageSize, std::uint32_t{0});
}

// Needs an allocated image, which Convert() checks. The records are laid over what the image
// holds, and where two overlap the later one wins.
void CChangeToBinary::LoadRecords(std::string_view text)
{
    std::size_t dropped = 0;
    bool cut = false;
    std::size_t i = 0;
    while (i + 1 < text.size()) {
        if (text[i] != 'S' || text[i + 1] != '2') {
            // Moves on by one character, so line ends, other record types and stray text are
            // passed over.
            ++i;
            continue;
        }
        PairReader pairs(text, i + 2);
        if (!pairs.Has(1)) {
            cut = true;
            break;
        }
        const std::uint8_t count = pairs.Next();
        // Three address bytes and the checksum byte are counted in it.
        if (count >= 4) {
            if (!pairs.Has(3)) {
                cut = true;
                break;
            }
            // The highest byte comes first: 01 02 03 gives 0x010203.
            std::uint32_t address = pairs.Next();
            address = address << 8 | pairs.Next();
            address = address << 8 | pairs.Next();
            // A count of 6 leaves two data bytes after the address and the checksum byte.
            for (int k = 0; k < count - 4; ++k, ++address) {
                if (!pairs.Has(1)) {
                    cut = true;
                    // Leaves only the inner loop. Fewer than two characters remain, so the outer
                    // loop ends as well.
                    break;
                }
                const std::uint8_t byte = pairs.Next();
                // Bytes beyond the image are still read, to keep the position right, but only
                // counted.
                if (address < kImageSize)
                    m_pImage[address] = byte;
                else
                    ++dropped;
            }
        }
        // The checksum byte has not been read; the search for the next "S2" passes over it.
        i = pairs.Position();
    }
    if (dropped)
        data::Trace(kTag, "Convert(): " + std::to_string(dropped) + " bytes beyond the image dropped!");
    if (cut)
        data::Trace(kTag, "Convert(): last record cut off by the end of the text!");
}

int CChangeToBinary::Convert(std::string_view text, bool save)
{
    if (!m_pImage)
        return 0;
    data::Trace(kTag, "Start Conversion...");
    LoadRecords(text);
    // The sum covers the whole image, so the 0xFF bytes no record has touched count too.
    m_wChecksum = static_cast<std::uint16_t>(ByteSum() & 0xFFFF);
    m_strChecksum = ChecksumToText(m_wChecksum);
    if (save)
        SaveBinary();
    // Returns 0 in every case, also when saving did not succeed.
    data::Trace(kTag, "...End Conversion, Checksum was: " + std::to_string(m_wChecksum));
    return 0;
}

std::uint32_t CChangeToBinary::SetBlockSize(std::uint32_t size)
{
    // A size of 0 is taken as 1.
    m_nBlockSize = size ? size : 1;
    m_nBlockCount = m_pImage ? download::BlockCount(kImageSize, m_nBlockSize) : 0;
    return m_nBlockCount;
}

std::uint32_t CChangeToBinary::GetBlock(std::span<std::uint8_t> buffer, std::uint32_t index) const
{
    if (!m_pImage)
        return 0;
    return download::CopyBlock({m_pImage.get(), kImageSize}, m_nBlockSize, index, buffer);
}

// Returns 1 only when the file was written; a cancelled choice and a failed write both give 0, and
// the failure is traced.
int CChangeToBinary::SaveBinary()
{
    if (!m_pImage)
        return 0;
    data::Trace(kTag, "SaveBinary()");
    const auto path = m_chooser.ChooseSave("", "", "m.bin");
    if (!path)
        return 0;
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char *>(m_pImage.get()), kImageSize);
    if (!platform::saveFileAtomically(*path, bytes, &error)) {
        data::Trace(kTag, "SaveBinary(): writing " + *path + " fails! " + error);
        return 0;
    }
    return 1;
}
