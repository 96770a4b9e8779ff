/*
 * Lays out the two pages of the subscriber sheet as constant tables, from which the sheet builds
 * its forms. The ids tie a row to the rest: the sheet binds values to them and the logic enables
 * controls by them, so an id changed here has to change there too. Rows with id 0 stand for no
 * control of their own; they end a group or start a column.
 */
#include "config/subscriber/int_tln_controls.h"

namespace subscriber {

namespace {
using editors::ControlKind;
using editors::ControlEntry;

// The rows follow the layout and not the ids. A group may follow another without an EndGroup
// between them, as 3443 follows 3440. The radios 3411 to 3415 have to stay consecutive, because
// the sheet attaches its click handler by counting from the first to the last.
constexpr ControlEntry kFeatures[] = {
    {3410, ControlKind::Group, "Amtsberechtigung"},
    {3411, ControlKind::Radio, "Berechtigung uneingeschränkt"},
    {3412, ControlKind::Radio, "Berechtigung Inland"},
    {3413, ControlKind::Radio, "Berechtigung Ort"},
    {3414, ControlKind::Radio, "Berechtigung kommend"},
    {3415, ControlKind::Radio, "Berechtigung intern"},
    {0, ControlKind::EndGroup},
    {3401, ControlKind::Check, "Automatische Amtsholung"},
    {3402, ControlKind::Check, "Amtskennziffer übertragen"},
    {3429, ControlKind::Check, "Keypad Prozeduren im Amt"},
    {3428, ControlKind::Check, "Sperrwerk / Freiwerk"},
    {3424, ControlKind::Check, "A-Rufnummer unterdrücken CLIR"},
    {3425, ControlKind::Check, "B-Rufnummer unterdrücken COLR"},
    {3426, ControlKind::Check, "Anklopfsperre"},
    {3423, ControlKind::Check, "Gesprächskostenerfassung"},
    {3485, ControlKind::Group, "Gesprächskostenkonto"},
    {3489, ControlKind::Check, "Aktiv"},
    {3487, ControlKind::Label, "Limit"},
    {3488, ControlKind::Number, "", 6},
    {3486, ControlKind::Unit, "Einheiten"},
    {0, ControlKind::Column},
    {3427, ControlKind::Check, "Fernzugangs Aktivierungs-Berechtigung"},
    {3422, ControlKind::Check, "TFE-Berechtigung"},
    {3421, ControlKind::Check, "Schaltber.: Team/TFE/Anrufvariante"},
    {3431, ControlKind::Check, "Durchsage"},
    {3430, ControlKind::Check, "Wechselsprechen mit Systemtelefon"},
    {3432, ControlKind::Check, "Notruf Telefon"},
    {3434, ControlKind::Check, "Internkennziffer übertragen"},
    {3433, ControlKind::Check, "LCR aktiv"},
    {3435, ControlKind::Check, "MSN Anzeige bei Anruf (DECT Systemtelefon)"},
    {3440, ControlKind::Group, "Anrufweiterschaltung"},
    {3441, ControlKind::Radio, "In der Telefonanlage"},
    {3442, ControlKind::Radio, "In der Vermittlungsstelle"},
    {3443, ControlKind::Group, "Halten"},
    {3444, ControlKind::Radio, "In der Telefonanlage"},
    {3445, ControlKind::Radio, "In der Vermittlungsstelle"},
    {0, ControlKind::EndGroup},
};

// From 3471 on, labels and drop-downs alternate, which the id arithmetic in ctl relies on: row 2
// has label 3471 + 4 = 3475 and drop-down 3476, the pair of "Amt3". The two hints come after the
// EndGroup, and the sheet lets their long texts wrap.
constexpr ControlEntry kNumbers[] = {
    {3450, ControlKind::Group, "Interne Rufnummer"},
    {3451, ControlKind::Label, "Rufnummer"},
    {3452, ControlKind::DropDown, "", 3},
    {3455, ControlKind::Group, "Gruppe"},
    {3456, ControlKind::Label, "Gruppen Nummer"},
    {3457, ControlKind::Number, "", 2},
    {3460, ControlKind::Group, "Richtungsausscheidung / Anschlußauswahl"},
    {3461, ControlKind::DropDown, ""},
    {3470, ControlKind::Group, "Gehende MSN / Durchwahlnummer"},
    {3471, ControlKind::Label, "Amt1"},
    {3472, ControlKind::DropDown, ""},
    {3473, ControlKind::Label, "Amt2"},
    {3474, ControlKind::DropDown, ""},
    {3475, ControlKind::Label, "Amt3"},
    {3476, ControlKind::DropDown, ""},
    {3477, ControlKind::Label, "Amt4"},
    {3478, ControlKind::DropDown, ""},
    {3479, ControlKind::Label, "Amt5"},
    {3480, ControlKind::DropDown, ""},
    {3481, ControlKind::Label, "Amt6"},
    {3482, ControlKind::DropDown, ""},
    {0, ControlKind::EndGroup},
    {3495, ControlKind::Static, "Je Amt wird die MSN oder Durchwahlnummer gewählt, die bei gehenden Gesprächen "
                                "über dieses Amt gesendet wird."},
    {3496, ControlKind::Static, "Eine dreistellige interne Rufnummer sperrt die zweistellige Rufnummer mit "
                                "denselben ersten beiden Ziffern, und umgekehrt."},
};
} // namespace

// The spans point into constant arrays that last as long as the program, so callers may keep them.
std::span<const ControlEntry> FeaturesControls() { return kFeatures; }
std::span<const ControlEntry> NumbersControls() { return kNumbers; }

} // namespace subscriber
