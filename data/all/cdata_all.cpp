/*
 * Holds a whole configuration document as single records and lists, each owned through its own
 * pointer. The constructor creates them all and then runs the Update passes over the new document;
 * copying clones the finished records instead. An object id leads either to a new detached record
 * through NewData or to the document's own record or list through GetData. Comparison depends on
 * the edition that is current at the time of the call, and sorting renumbers the entries in place.
 */
#include "data/all/cdata_all.h"

#include <typeinfo>

#include "data/all/pass_helpers.h"
#include "data/edition_context.h"
#include "data/object_id.h"
#include "data/records/aws.h"
#include "data/records/directories.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/global.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/timer_variant.h"
#include "data/records/tln_lst.h"

namespace {

template <class T>
std::unique_ptr<T> CopyOf(const T &from)
{
    // NewDeepCopy returns a base pointer, so ownership is released and wrapped again under the
    // concrete type. The static_cast relies on the copy having the same class as its source, and
    // nothing checks this at run time.
    return std::unique_ptr<T>(static_cast<T *>(from.NewDeepCopy().release()));
}

template <class T>
bool Same(const std::unique_ptr<T> &a, const std::unique_ptr<T> &b)
{
    // Contents are compared, not addresses: a document and its copy hold different pointers to
    // equal records. Both pointers must be non-null.
    return *a == *b;
}

// Placeholders for the position of a record that belongs to no list yet. NewData uses 65535 for
// the dial name and display entries and the ObjectId value for the other indexed kinds.
constexpr int kUnset = ObjectId::kIndexUnset;
constexpr int kEntryUnset = 65535;

} // namespace

void CData_All::Trace(std::string_view text) const
{
    // The qualification is needed: a plain Trace would name this method again and recurse without
    // end.
    all::Trace(text);
}

CData_All::CData_All()
{
    Trace("Constructor()");
    SetId(ObjectId::Make(ObjType::All));
    SetName("All");
    // Creation comes before the first Update pass so that no pass can meet a null pointer. The
    // copying and comparing code also dereferences these pointers unchecked, so none of them may
    // be left null.
    m_pModul = std::make_unique<CData_Modul>();
    m_pGlobal = std::make_unique<CData_Global>();
    m_pDialNameGlobal = std::make_unique<CData_DialNameGlobal>();
    m_pLcrGlobal = std::make_unique<CData_LcrGlobal>();
    m_pDisplayGlobal = std::make_unique<CData_DisplayGlobal>();
    m_pAws = std::make_unique<CData_Aws>(0);
    m_pLstPort = std::make_unique<CData_LstData>(kPorts);
    m_pLstEndPoint = std::make_unique<CData_LstData>(kEndPoints);
    m_pLstEndPointInt = std::make_unique<CData_LstData>(kEndPointsInt);
    m_pLstTeam = std::make_unique<CData_LstData>(kTeams);
    m_pLstSignal = std::make_unique<CData_LstData>(kSignals);
    m_pLstTimerVariant = std::make_unique<CData_LstData>(kTimerVariants);
    m_pLstDialFilterDeny = std::make_unique<CData_LstData>(kDialFilterDeny);
    m_pLstDialFilterExcept = std::make_unique<CData_LstData>(kDialFilterExcept);
    m_pLstDialFilterEmergency = std::make_unique<CData_LstData>(kDialFilterEmergency);
    m_pLstDirectCall = std::make_unique<CData_LstData>(kDirectCalls);
    m_pLstDialInd = std::make_unique<CData_LstData>(kDialInd);
    m_pLstDialName = std::make_unique<CData_LstData>(kDialName);
    m_pLstLcrCarrier = std::make_unique<CData_LstData>(kLcrCarriers);
    m_pLstLcrExcept = std::make_unique<CData_LstData>(kLcrExcept);
    m_pLstDisplay = std::make_unique<CData_LstData>(kDisplays);

    Update_ModulToPort();
    Update_PortTfe0Def();
    Update_PortToEndPoint();
    Update_MsnExtPp();
    Update_EndPointToTfeSignal();
    Update_AvaTeam();
    Update_TimerVariant();
    Update_DialFilter();
    Update_Emergency();
    Update_DirectCall();
    Update_DialInd();
    Update_LcrCarrier();
    Update_LcrExcept();
    Update_MsnIntDef();
}

CData_All::~CData_All()
{
    Trace("Destructor()");
}

// A copy holds copies of the other's records; running the passes first, only to throw
// their lists away, would change nothing.
CData_All::CData_All(const CData_All &other) : CData(other)
{
    // The pointers are still null at this point. CopyMembers only assigns to them and never reads
    // their old values, so it serves a new object as well as one being overwritten.
    CopyMembers(other);
}

CData_All &CData_All::operator=(const CData_All &other)
{
    Trace("=()");
    // Self-assignment leaves the records where they are, and pointers obtained from GetData stay
    // usable. Any other assignment replaces the records and lists, so earlier pointers into this
    // document become invalid.
    if (this != &other)
        CopyMembers(other);
    return *this;
}

void CData_All::CopyMembers(const CData_All &other)
{
    // Each clone is complete before the assignment deletes the record it replaces. A record member
    // added to the class needs a line here as well as in the constructor, otherwise it stays null
    // in a copied document.
    m_pModul = CopyOf(*other.m_pModul);
    m_pGlobal = CopyOf(*other.m_pGlobal);
    m_pDialNameGlobal = CopyOf(*other.m_pDialNameGlobal);
    m_pLcrGlobal = CopyOf(*other.m_pLcrGlobal);
    m_pDisplayGlobal = CopyOf(*other.m_pDisplayGlobal);
    m_pAws = CopyOf(*other.m_pAws);
    m_pLstPort = CopyOf(*other.m_pLstPort);
    m_pLstEndPoint = CopyOf(*other.m_pLstEndPoint);
    m_pLstEndPointInt = CopyOf(*other.m_pLstEndPointInt);
    m_pLstTeam = CopyOf(*other.m_pLstTeam);
    m_pLstSignal = CopyOf(*other.m_pLstSignal);
    m_pLstTimerVariant = CopyOf(*other.m_pLstTimerVariant);
    m_pLstDialFilterDeny = CopyOf(*other.m_pLstDialFilterDeny);
    m_pLstDialFilterExcept = CopyOf(*other.m_pLstDialFilterExcept);
    m_pLstDialFilterEmergency = CopyOf(*other.m_pLstDialFilterEmergency);
    m_pLstDirectCall = CopyOf(*other.m_pLstDirectCall);
    m_pLstDialInd = CopyOf(*other.m_pLstDialInd);
    m_pLstDialName = CopyOf(*other.m_pLstDialName);
    m_pLstLcrCarrier = CopyOf(*other.m_pLstLcrCarrier);
    m_pLstLcrExcept = CopyOf(*other.m_pLstLcrExcept);
    m_pLstDisplay = CopyOf(*other.m_pLstDisplay);
}

std::unique_ptr<CData> CData_All::NewDeepCopy() const
{
    Trace("NewDeepCopy()");
    // The copy constructor does the work, so the Update passes do not run and the caller gets an
    // independent document with the same records.
    return std::make_unique<CData_All>(*this);
}

bool CData_All::operator==(const CData &other) const
{
    Trace("==()");
    // The pointer form of dynamic_cast yields null for an object of another class, which then
    // counts as unequal instead of throwing.
    auto *that = dynamic_cast<const CData_All *>(&other);
    if (!that || GetId() != that->GetId())
        return false;
    // The flags come from the current context, not from either document, so the same two documents
    // can compare differently after the edition changes. A group whose flag is off is skipped:
    // with m_fEditionLcr off, differing carrier lists do not make the documents unequal.
    const EditionSettings &e = EditionContext::Current().edition;
    const CData_All &o = *that;
    // The && chain stops at the first difference, so the lists after it are not walked.
    if (e.m_fEditionCfg &&
        !(Same(m_pModul, o.m_pModul) && Same(m_pGlobal, o.m_pGlobal) && Same(m_pLstPort, o.m_pLstPort) &&
          Same(m_pLstEndPoint, o.m_pLstEndPoint) && Same(m_pLstEndPointInt, o.m_pLstEndPointInt) &&
          Same(m_pLstSignal, o.m_pLstSignal) && Same(m_pLstTeam, o.m_pLstTeam) &&
          Same(m_pLstTimerVariant, o.m_pLstTimerVariant) && Same(m_pLstDialFilterDeny, o.m_pLstDialFilterDeny) &&
          Same(m_pLstDialFilterExcept, o.m_pLstDialFilterExcept) &&
          Same(m_pLstDialFilterEmergency, o.m_pLstDialFilterEmergency) &&
          Same(m_pLstDirectCall, o.m_pLstDirectCall)))
        return false;
    if (e.m_fEditionDialInd && !Same(m_pLstDialInd, o.m_pLstDialInd))
        return false;
    if (e.m_fEditionLcr && !(Same(m_pLcrGlobal, o.m_pLcrGlobal) && Same(m_pLstLcrCarrier, o.m_pLstLcrCarrier) &&
                             Same(m_pLstLcrExcept, o.m_pLstLcrExcept)))
        return false;
    if (e.m_fEditionDialName &&
        !(Same(m_pDialNameGlobal, o.m_pDialNameGlobal) && Same(m_pLstDialName, o.m_pLstDialName)))
        return false;
    return true;
}

std::unique_ptr<CData> CData_All::NewData(std::uint32_t id)
{
    // Only the type part of the id is used. The index in it is ignored, and the new record is
    // neither filled from this document nor added to one of its lists; the caller owns it.
    switch (ObjectId::TypeOf(id)) {
    // This builds a full default document, including the Update passes, unlike the blank single
    // records below.
    case ObjType::All: return std::make_unique<CData_All>();
    case ObjType::Modul: return std::make_unique<CData_Modul>();
    case ObjType::Global:
    case ObjType::GlobalPay:
    case ObjType::GlobalRma: return std::make_unique<CData_Global>();
    case ObjType::Port: return std::make_unique<CData_Port>(kUnset, kUnset);
    // The page types share one class, so the record does not show which of these ids was asked
    // for.
    case ObjType::PortS0:
    case ObjType::PortS0Page9:
    case ObjType::PortS0Page10:
    case ObjType::PortS0Page11: return std::make_unique<CData_PortS0>(kUnset, kUnset);
    case ObjType::PortAb: return std::make_unique<CData_PortAb>(kUnset, kUnset);
    case ObjType::EndPoint: return std::make_unique<CData_EndPoint>(kUnset, kUnset, kUnset);
    case ObjType::EndPointExtS0: return std::make_unique<CData_EndPointExtS0>(kUnset, kUnset, kUnset, 1);
    case ObjType::EndPointInt: return std::make_unique<CData_EndPointInt>(kUnset, kUnset, kUnset, std::string());
    case ObjType::TlnLstTeam:
    case ObjType::TlnLstSignal:
    case ObjType::TlnLstTeamExt:
        // One class serves the three subscriber list types, so the type is passed on to tell them
        // apart.
        return std::make_unique<CData_TlnLst>(ObjectId::TypeOf(id), kUnset, kUnset, kUnset);
    case ObjType::SignalIn: return std::make_unique<CData_SignalIn>(kUnset);
    case ObjType::SignalOut: return std::make_unique<CData_SignalOut>(kUnset);
    case ObjType::TimerVariant: return std::make_unique<CData_TimerVariant>(kUnset, kUnset);
    case ObjType::DialFilterDeny: return std::make_unique<CData_DialFilterDeny>(kUnset);
    case ObjType::DialFilterExcept: return std::make_unique<CData_DialFilterExcept>(kUnset);
    case ObjType::DialFilterEmergency: return std::make_unique<CData_DialFilterEmergency>(kUnset);
    case ObjType::DirectCall: return std::make_unique<CData_DirectCall>(kUnset);
    case ObjType::DialInd: return std::make_unique<CData_DialInd>(kUnset);
    // A blank record gets 0xFFFFFFFF, whereas the constructor creates the document's own one with
    // 0.
    case ObjType::Aws: return std::make_unique<CData_Aws>(0xFFFFFFFFu);
    case ObjType::LcrGlobal: return std::make_unique<CData_LcrGlobal>();
    case ObjType::LcrCarrier: return std::make_unique<CData_LcrCarrier>(kUnset);
    case ObjType::LcrExcept: return std::make_unique<CData_LcrExcept>(kUnset);
    case ObjType::DialNameGlobal: return std::make_unique<CData_DialNameGlobal>();
    case ObjType::DialName: return std::make_unique<CData_DialName>(kEntryUnset);
    case ObjType::DisplayGlobal: return std::make_unique<CData_DisplayGlobal>();
    case ObjType::Display: return std::make_unique<CData_Display>(kEntryUnset);
    // Types without a record class give null, so callers must test the result before using it.
    default: return nullptr;
    }
}

CData *CData_All::GetData(std::uint32_t id)
{
    // Each case below sets exactly one of these two pointers, and the end of the method relies on
    // that. The result points into the document and must not be deleted by the caller.
    CData *single = nullptr;
    CData_LstData *list = nullptr;
    switch (ObjectId::TypeOf(id)) {
    case ObjType::Modul: single = m_pModul.get(); break;
    case ObjType::Global:
    case ObjType::GlobalPay:
    case ObjType::GlobalRma:
    // The two PIN dialogs have no record of their own and work on the global one.
    case ObjType::PinDialog1:
    case ObjType::PinDialog2: single = m_pGlobal.get(); break;
    case ObjType::LcrGlobal: single = m_pLcrGlobal.get(); break;
    case ObjType::DialNameGlobal: single = m_pDialNameGlobal.get(); break;
    case ObjType::DisplayGlobal: single = m_pDisplayGlobal.get(); break;
    case ObjType::Port:
    case ObjType::PortS0:
    case ObjType::PortAb:
    case ObjType::PortS0Page9:
    case ObjType::PortS0Page10:
    case ObjType::PortS0Page11: list = m_pLstPort.get(); break;
    case ObjType::EndPointList:
    case ObjType::EndPointExtS0: list = m_pLstEndPoint.get(); break;
    case ObjType::EndPointInt: list = m_pLstEndPointInt.get(); break;
    case ObjType::TlnLstTeam:
    case ObjType::TlnLstTeamExt: list = m_pLstTeam.get(); break;
    // Signal inputs and outputs live in the same list as the signal subscriber lists, so three
    // types lead to one container.
    case ObjType::TlnLstSignal:
    case ObjType::SignalIn:
    case ObjType::SignalOut: list = m_pLstSignal.get(); break;
    case ObjType::TimerVariant: list = m_pLstTimerVariant.get(); break;
    case ObjType::DialFilterDeny: list = m_pLstDialFilterDeny.get(); break;
    case ObjType::DialFilterExcept: list = m_pLstDialFilterExcept.get(); break;
    case ObjType::DialFilterEmergency: list = m_pLstDialFilterEmergency.get(); break;
    case ObjType::DirectCall: list = m_pLstDirectCall.get(); break;
    case ObjType::DialInd: list = m_pLstDialInd.get(); break;
    case ObjType::LcrCarrier: list = m_pLstLcrCarrier.get(); break;
    case ObjType::LcrExcept: list = m_pLstLcrExcept.get(); break;
    case ObjType::DialName: list = m_pLstDialName.get(); break;
    case ObjType::Display: list = m_pLstDisplay.get(); break;
    // An id of type All also ends here: the document does not return itself.
    default: return nullptr;
    }
    // A list id returns the container itself. For a type held as a single record the list pointer
    // is null, so such an id gives null and not the record.
    if (ObjectId::IsList(id))
        return list;
    // With single null, one of the list cases must have matched, so list can be dereferenced.
    return single ? single : list->Get(id);
}

namespace {

// Entry i of the list becomes the i-th element in the order of the two columns; an
// element of another class is dropped.
template <class Entry>
void SortList(CData_LstData &list, int column1, int column2)
{
    list.SortRenumbered(column1, column2, [](CData &element, unsigned position) {
        // The list holds only entries of its kind: the exact type is checked first, as the
        // cast's search of the hierarchy costs more than the renumbering.
        auto *entry = typeid(element) == typeid(Entry) ? static_cast<Entry *>(&element) : dynamic_cast<Entry *>(&element);
        if (entry)
            entry->Renumber(static_cast<int>(position));
        return entry != nullptr;
    });
}

} // namespace

int CData_All::Sort_DialInd()
{
    Trace("Sort_DialInd()");
    // The column order is 2 then 1 here but 1 then 2 for the dial names. Renumbering gives entries
    // new positions, so an index remembered from before the sort may afterwards name another
    // entry.
    SortList<CData_DialInd>(*m_pLstDialInd, 2, 1);
    return 1;
}

int CData_All::Sort_DialName()
{
    Trace("Sort_DialName()");
    SortList<CData_DialName>(*m_pLstDialName, 1, 2);
    return 1;
}

CData_PortAb *CData_All::BaseAbPort(int port)
{
    // The port number goes into the third argument and the two around it stay 0. Port 3, for
    // example, is looked up as Make(PortAb, 0, 3, 0), so a port with another value in either place
    // is not matched.
    return all::Find<CData_PortAb>(*m_pLstPort, ObjectId::Make(ObjType::PortAb, 0, port, 0));
}
