/*
 * Owns the layers by id and delays freeing those that end during a dispatch. Retire moves a layer
 * from the live map to a waiting list, which FreeRetired empties once the depth is back at 0.
 */
#include "remote/pabxsvc/layer_table.h"

#include "remote/pabxsvc/layer.h"

#include <algorithm>

namespace pabxsvc {

LayerTable::~LayerTable() { FreeAll(); }

void LayerTable::FreeAll()
{
    // Clearing the depth makes FreeRetired run even inside a dispatch.
    m_depth = 0;
    FreeRetired();
    // Layers still live when their Pabxsvc goes (a test's end, a closing master).
    while (!m_live.empty()) {
        CLayer *layer = m_live.begin()->second;
        m_live.erase(m_live.begin());
        delete layer;
    }
}

std::uint32_t LayerTable::Add(CLayer *layer)
{
    const std::uint32_t id = m_nextId++;
    if (m_nextId == 0)
        m_nextId = 1;
    m_live.emplace(id, layer);
    return id;
}

CLayer *LayerTable::Find(std::uint32_t id) const
{
    const auto found = m_live.find(id);
    return found == m_live.end() ? nullptr : found->second;
}

bool LayerTable::IsLive(const CLayer *layer) const
{
    const auto found = m_live.find(layer->Id());
    return found != m_live.end() && found->second == layer;
}

void LayerTable::Retire(CLayer *layer)
{
    // A second Retire erases nothing, so no layer is queued twice.
    if (m_live.erase(layer->Id()) != 0)
        m_retired.push_back(layer);
}

void LayerTable::FreeRetired()
{
    if (m_depth > 0)
        return;
    while (!m_retired.empty()) {
        // Swapping first lets destructors retire more layers without disturbing the iteration.
        std::vector<CLayer *> retired;
        retired.swap(m_retired);
        for (CLayer *layer : retired)
            delete layer;
    }
}

} // namespace pabxsvc
