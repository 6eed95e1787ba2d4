/*
 * Folds draws that can share one instanced draw and rewrites the list with one item per group.
 * Join walks the items in order, links each to the newest open group whose head is Compatible with
 * it, then emits the groups in the order of their heads and appends one record per copy to the
 * instance list. The per-copy colours are left out of the comparison and resolved for each copy
 * instead.
 */
#include "kit/gfx/DrawInstancer.h"

#include <string>

namespace Kit::Gfx {
namespace {

// Bounds the search to 48 comparisons a draw. A match further back is missed, which costs an extra
// draw call but changes no picture.
constexpr int kLookBack = 48;  // open groups searched for one an opaque draw can join

// The properties each copy carries for itself.
bool PerCopy(const std::string& name) { return name == "_BaseColor" || name == "_EmissionColor"; }

// Every entry of `a` is in `b` with the same value (per-copy colours aside).
template <typename Map>
bool Within(const Map& a, const Map& b, bool skipPerCopy) {
    // Checks one direction only: extra entries in b go unnoticed, so SameBlock asks both ways.
    for (const auto& [name, value] : a) {
        if (skipPerCopy && PerCopy(name)) continue;
        auto it = b.find(name);
        if (it == b.end() || !(it->second == value)) return false;
    }
    return true;
}

bool WithinBlock(const PropertyBlock& a, const PropertyBlock* b) {
    // With no second block, the first may hold nothing but per-copy colours: a block with just
    // _BaseColor equals none, one with a float does not.
    if (!b) {
        for (const auto& [name, value] : a.Vectors())
            if (!PerCopy(name)) return false;
        return a.Floats().empty() && a.Textures().empty();
    }
    return Within(a.Floats(), b->Floats(), false) && Within(a.Vectors(), b->Vectors(), true) &&
           Within(a.Textures(), b->Textures(), false);
}

// The same blocks but for the per-copy colours (none stands for an empty block).
bool SameBlock(const PropertyBlock* a, const PropertyBlock* b) {
    if (a == b) return true;
    return (!a || WithinBlock(*a, b)) && (!b || WithinBlock(*b, a));
}

bool Skinned(const DrawItem& d) { return d.bones && !d.bones->empty(); }

bool Instanceable(const DrawItem& d) {
    return d.mesh && d.material && d.mesh->VertexCount() > 0 && d.material->Model() != ShaderModel::Custom &&
           !d.batchTexture && d.instanceCount == 0 &&
           (!Skinned(d) || d.bones->size() <= DrawInstancer::kMaxPaletteBones);
}

Color Resolve(const DrawItem& d, const char* name, Color fallback) {
    const std::string key(name);
    for (const MaterialProperties* props :
         {static_cast<const MaterialProperties*>(d.subBlock), static_cast<const MaterialProperties*>(d.block),
          static_cast<const MaterialProperties*>(d.material)})
        if (props)
            if (auto c = props->GetColor(key)) return *c;
    return fallback;
}

}  // namespace

bool DrawInstancer::Compatible(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.material == b.material &&
           a.receiveShadows == b.receiveShadows && a.castShadows == b.castShadows &&
           a.sortingOrder == b.sortingOrder && Skinned(a) == Skinned(b) && Instanceable(a) &&
           Instanceable(b) && SameBlock(a.subBlock, b.subBlock) && SameBlock(a.block, b.block);
}

void DrawInstancer::Join(std::vector<DrawItem>& items, std::vector<InstanceData>& instances,
                         bool neighboursOnly) {
    const size_t n = items.size();
    if (n < 2) return;
    groups_.clear();
    next_.resize(n);
    bool joined = false;
    for (size_t i = 0; i < n; ++i) {
        next_[i] = i;
        const DrawItem& d = items[i];
        Group* target = nullptr;
        if (Instanceable(d)) {
            // With 100 groups open, k runs from 99 down to 52. For neighbours only the newest
            // group is tried, because it holds the draw just before this one.
            const size_t stop = neighboursOnly               ? (groups_.empty() ? 0 : groups_.size() - 1)
                                : groups_.size() > kLookBack ? groups_.size() - kLookBack
                                                             : 0;
            for (size_t k = groups_.size(); k-- > stop;)
                if (Compatible(items[groups_[k].head], d)) {
                    target = &groups_[k];
                    break;
                }
        }
        if (target) {
            next_[target->tail] = i;
            target->tail = i;
            ++target->members;
            joined = true;
        } else {
            groups_.push_back({i, i, 1});
        }
    }
    if (!joined) return;
    out_.clear();
    for (const Group& g : groups_) {
        DrawItem first = items[g.head];
        if (g.members > 1) {
            // The copies of a group are appended back to back, so first and count describe one
            // unbroken range.
            first.instanceFirst = static_cast<uint32_t>(instances.size());
            first.instanceCount = g.members;
            for (size_t i = g.head;; i = next_[i]) {
                const DrawItem& d = items[i];
                instances.push_back({d.model, Resolve(d, "_BaseColor", Color::White()),
                                     Resolve(d, "_EmissionColor", Color::Black()),
                                     Skinned(d) ? d.bones : nullptr});
                // The tail's link points at itself, so the walk has to end here and not on a
                // missing link.
                if (i == g.tail) break;
            }
        }
        out_.push_back(first);
    }
    // Swapping leaves the old storage in out_ for the next call.
    items.swap(out_);
}

}  // namespace Kit::Gfx
