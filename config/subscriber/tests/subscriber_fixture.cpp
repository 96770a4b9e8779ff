/*
 * Prepares the default configuration for the subscriber tests and looks up its records by id. The
 * constructor sets the port types and external numbers up front; a second external port and active
 * music on hold are added only by the cases that need them.
 */
#include "config/subscriber/tests/subscriber_fixture.h"

#include <memory>
#include <stdexcept>

#include "data/object_id.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "data/records/tln_lst.h"

namespace {
constexpr int kAbDoorIntercom = 7;
constexpr int kAbVoiceMail = 11;
constexpr int kAbMoh = 6;
constexpr int kExtPmp = 1;
} // namespace

SubscriberFixture::SubscriberFixture()
{
    AbPort(kDoorTln).ePortAbType = kAbDoorIntercom;
    AbPort(kVoiceMailTln).ePortAbType = kAbVoiceMail;
    dynamic_cast<CData_EndPointExtS0 &>(*data.GetData(kExtNumber0)).sMsnExt = "4711";
    dynamic_cast<CData_EndPointExtS0 &>(*data.GetData(kExtNumber1)).sMsnExt = "4712";
}

CData_EndPointInt &SubscriberFixture::Tln(std::uint32_t id)
{
    // Casting to a reference throws std::bad_cast for a record of another type, so a wrong id
    // cannot go on unnoticed.
    return dynamic_cast<CData_EndPointInt &>(*data.GetData(id));
}

CData_PortAb &SubscriberFixture::AbPort(std::uint32_t subscriberId)
{
    // A subscriber and its port share the first two indices: 0x0F000B00 leads to a/b port 0, 11.
    const std::uint32_t port =
        ObjectId::Make(ObjType::PortAb, ObjectId::IndexA(subscriberId), ObjectId::IndexB(subscriberId));
    return dynamic_cast<CData_PortAb &>(*data.GetData(port));
}

CData_TlnLst &SubscriberFixture::FirstList(int kind)
{
    CData_LstData &lists = data.Teams();
    for (CData *item = lists.GetFirst(); item; item = lists.GetNext())
        if (auto *list = dynamic_cast<CData_TlnLst *>(item); list && list->Kind() == kind)
            return *list;
    throw std::runtime_error("no list of that kind");
}

void SubscriberFixture::AddSecondExternalPort()
{
    dynamic_cast<CData_PortS0 &>(*data.GetData(kSecondExtPort)).ePortType = kExtPmp;
    // Indices 0, 2, 0 give the id kSecondExtNumber, 0x0E000200.
    auto number = std::make_unique<CData_EndPointExtS0>(0, 2, 0, 1);
    number->sMsnExt = "5550";
    ASSERT_NE(data.EndPoints().Add(std::move(number)), nullptr);
}

void SubscriberFixture::SetMohActive() { AbPort(kMohTln).ePortAbType = kAbMoh; }
