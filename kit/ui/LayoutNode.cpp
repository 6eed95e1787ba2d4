#include "kit/ui/LayoutNode.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Kit::UI {
namespace {

// Nodes are handed out from blocks in the order they are asked for, so a tree built in one go lies
// in one run of memory; a released node is handed out again before a new block is opened.
struct NodePool {
    static constexpr size_t kBlockNodes = 256;
    std::mutex mutex;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::vector<LayoutNode*> released;
    unsigned char* block = nullptr;
    size_t used = kBlockNodes;
};

NodePool& Pool() {
    // Never destroyed: an element may outlive the statics torn down at exit.
    static NodePool* pool = new NodePool;
    return *pool;
}

}  // namespace

LayoutNode* LayoutNode::Make(Element* owner) {
    NodePool& pool = Pool();
    void* slot = nullptr;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.released.empty()) {
            slot = pool.released.back();
            pool.released.pop_back();
        } else {
            if (pool.used == NodePool::kBlockNodes) {
                // operator new[] of bytes is aligned for any fundamental type, which a node is made of.
                pool.blocks.push_back(
                    std::make_unique<unsigned char[]>(sizeof(LayoutNode) * NodePool::kBlockNodes));
                pool.block = pool.blocks.back().get();
                pool.used = 0;
            }
            slot = pool.block + sizeof(LayoutNode) * pool.used++;
        }
    }
    return new (slot) LayoutNode(owner);
}

void LayoutNode::Release::operator()(LayoutNode* node) const {
    node->~LayoutNode();
    NodePool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.released.push_back(node);
}

}  // namespace Kit::UI
