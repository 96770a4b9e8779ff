#pragma once
// A two-block read job for stacks whose bottom is under test: a record that reads one value per
// block ([10 00 01 index] asks, [10 00 01 index value] answers) and the two states of the
// speed-dial read (20 and 21) that request one block each and move on with it.

#include "protocol/layer_data.h"

#include "data/cdata.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace protocol::testing {

class ValueRecord final : public CData {
public:
    std::unique_ptr<CData> NewDeepCopy() const override { return std::make_unique<ValueRecord>(*this); }
    int MoveFile(CData_FileExRam &, int, int) override { return 1; }
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override
    {
        if (mode == 3) {
            const std::uint8_t request[] = {0x10, 0x00, 0x01, static_cast<std::uint8_t>(parameter)};
            std::copy(std::begin(request), std::end(request), buffer.begin());
            return sizeof request;
        }
        values.push_back(buffer.size() == 5 ? buffer[4] : -1);
        return static_cast<int>(buffer.size());
    }
    std::vector<int> values;
};

class TwoReads final : public TransferStates {
public:
    explicit TwoReads(ValueRecord &record) : m_record(record) {}
    void Run(CLayerPP_Data &layer) override
    {
        const int index = static_cast<int>(layer.State()) - 20;
        if (layer.IsEntry()) {
            layer.TransferRecord(3, &m_record, index);
        } else if (layer.TransferRecord(0, &m_record, index) != 0) {
            ++layer.Progress().done;
            layer.NextState();
        }
    }

private:
    ValueRecord &m_record;
};

} // namespace protocol::testing
