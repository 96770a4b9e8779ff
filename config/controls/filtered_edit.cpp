/*
 * The two field classes differ in the pair of CData_Types functions they hand to the shared base.
 */
#include "config/controls/filtered_edit.h"

#include "data/cdata_types.h"

CEdit_Name::CEdit_Name(QWidget *parent)
    : FilteredEdit(&CData_Types::IsCharSetChar, &CData_Types::StrToNameStr, parent) {}

CEdit_Num::CEdit_Num(QWidget *parent) : FilteredEdit(&CData_Types::IsNumChar, &CData_Types::StrToNumStr, parent) {}
