/*
 * Carries one call-forwarding order between its document section and the PABX. MoveFile moves the
 * fields by key, and MoveBlock builds the order from them in mode 2. Mode 1 changes no field and
 * only judges the answer; other modes give 0.
 */
#include "data/records/aws.h"

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/record_base.h"

using namespace records;

namespace {
// The PABX's service code per eAwsService (ALL .. FAX4).
constexpr int kServiceCodes[] = {0, 1, 2, 3, 10, 11, 12, 20, 21};
} // namespace

CData_Aws::CData_Aws(std::uint32_t id)
{
    SetId(id);
    SetName("Aws");
}

int CData_Aws::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Value("eAwsService", eAwsService, CData_Types::AwsServiceToStr, CData_Types::StrToAwsService);
    f.Value("eAwsType", eAwsType, CData_Types::AwsTypeToStr, CData_Types::StrToAwsType);
    f.Flag("fDelete", fDelete);
    f.Flag("fCompletePort", fCompletePort);
    f.Text("sMsnExt", sMsnExt, CData_Types::StrToMsnExtL);
    return 1;
}

int CData_Aws::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    // An empty answer counts as refused, like a non-zero byte.
    if (mode == 1)
        return !buffer.empty() && buffer[0] == 0 ? 1 : 0;
    if (mode != 2)
        return 0;
    BlockCodec codec = BlockCodec::Builder(buffer);
    const std::uint32_t id = GetId();
    codec.Fixed(13).Fixed(0).Fixed(1);
    codec.Fixed(static_cast<std::uint8_t>(ObjectId::IndexA(id))).Fixed(static_cast<std::uint8_t>(ObjectId::IndexB(id)));
    // A '*' in the number-index place stands for the whole port.
    codec.Fixed(fCompletePort ? '*' : static_cast<std::uint8_t>(ObjectId::IndexC(id)));
    codec.Fixed(static_cast<std::uint8_t>(eAwsType + 1));
    // The enum's value 4 goes out as code 10; a value outside 0..8 skips the table and is sent as
    // its own low byte.
    codec.Fixed(static_cast<std::uint8_t>(eAwsService >= 0 && eAwsService <= 8 ? kServiceCodes[eAwsService] : eAwsService));
    // A cancelling order sends no destination.
    std::string destination = fDelete ? std::string() : sMsnExt;
    codec.Text(destination, 20, 20);
    return codec.Result();
}
