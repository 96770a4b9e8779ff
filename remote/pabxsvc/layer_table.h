#pragma once
// The live layers of one Pabxsvc: each gets a 32-bit id (what Isdnport carries as a
// connection's message parameter, and what a notification names a layer by), and a
// layer that ends itself is only taken out of the table; it is freed when the
// outermost dispatch that reached it returns, so no caller up the stack is left
// holding a freed layer.
//
//   pabxsvc::DispatchScope scope(table);       // at every entry from outside
//   if (CLayer *layer = table.Find(id)) layer->DownNotification(code, info);
//   // a layer that ended inside is freed here, when scope goes

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pabxsvc {

class CLayer;

class LayerTable {
public:
    LayerTable() = default;
    ~LayerTable();
    LayerTable(const LayerTable &) = delete;
    LayerTable &operator=(const LayerTable &) = delete;

    // Takes the new layer's ownership; its id, never 0 and not reused.
    std::uint32_t Add(CLayer *layer);
    // The live layer with this id, or none.
    CLayer *Find(std::uint32_t id) const;
    bool IsLive(const CLayer *layer) const;
    // Takes the layer out of the table; it is freed after the current dispatch.
    void Retire(CLayer *layer);
    // Frees retired layers now unless a dispatch is running.
    void FreeRetired();
    // Frees every layer, live or retired (the master closing, a test's end).
    void FreeAll();
    std::size_t LiveCount() const { return m_live.size(); }

private:
    friend class DispatchScope;
    std::unordered_map<std::uint32_t, CLayer *> m_live;
    std::vector<CLayer *> m_retired;
    std::uint32_t m_nextId = 1;
    int m_depth = 0;
};

class DispatchScope {
public:
    explicit DispatchScope(LayerTable &table) : m_table(table) { ++m_table.m_depth; }
    ~DispatchScope()
    {
        --m_table.m_depth;
        m_table.FreeRetired();
    }
    DispatchScope(const DispatchScope &) = delete;
    DispatchScope &operator=(const DispatchScope &) = delete;

private:
    LayerTable &m_table;
};

} // namespace pabxsvc
