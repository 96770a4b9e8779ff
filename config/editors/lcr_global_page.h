#pragma once
// The LCR global page (template 718): the one call-by-call switch 2400.

class CData_LcrGlobal;

namespace editors {

class LcrGlobalPageLogic {
public:
    explicit LcrGlobalPageLogic(CData_LcrGlobal &lcr) : m_lcr(&lcr) {}
    void Load();
    void Save();
    // The record to edit from now on: loading or replacing a document replaces the
    // configuration's records, so the page takes the current one before it loads or saves.
    void Attach(CData_LcrGlobal &lcr) { m_lcr = &lcr; }

    int m_fCallByCall = 0; // 2400

private:
    CData_LcrGlobal *m_lcr;
};

} // namespace editors
