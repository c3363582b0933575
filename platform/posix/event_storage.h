// How an event system can hold an event between its creation and its posting: fields
// in a small inline table, the event itself in recycled blocks, so that making and
// posting a touch frame's events allocates nothing once warmed up. (The simulated
// event system gives only a copy kept in its log, or shown to a sink, a map form.)
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "platform/events.h"

namespace posix {

// Field values by field number. Events carry a handful of fields; any beyond the
// inline ones go to a map.
template <typename V>
class FieldTable {
 public:
  void set(cg::EventField field, V value) {
    for (std::size_t i = 0; i < count_; ++i)
      if (inline_[i].first == field) {
        inline_[i].second = value;
        return;
      }
    if (auto it = spill_.find(field); it != spill_.end()) {
      it->second = value;
    } else if (count_ < kInline) {
      inline_[count_++] = {field, value};
    } else {
      spill_[field] = value;
    }
  }

  std::optional<V> get(cg::EventField field) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (inline_[i].first == field) return inline_[i].second;
    if (auto it = spill_.find(field); it != spill_.end()) return it->second;
    return std::nullopt;
  }

  void copyTo(std::map<cg::EventField, V>& out) const {
    for (std::size_t i = 0; i < count_; ++i) out[inline_[i].first] = inline_[i].second;
    for (const auto& [field, value] : spill_) out[field] = value;
  }

 private:
  static constexpr std::size_t kInline = 12;
  std::array<std::pair<cg::EventField, V>, kInline> inline_{};
  std::size_t count_ = 0;
  std::map<cg::EventField, V> spill_;
};

// Released blocks of one size, kept per thread for the next allocation of that size.
template <std::size_t Size>
class BlockCache {
 public:
  static void* take() {
    if (gone()) return nullptr;
    BlockCache& c = mine();
    if (!c.head_) return nullptr;
    Node* n = c.head_;
    c.head_ = n->next;
    --c.count_;
    return n;
  }
  // False when the block is not kept and must be freed by the caller.
  static bool give(void* block) {
    if (gone()) return false;
    BlockCache& c = mine();
    if (c.count_ == kMaxKept) return false;
    c.head_ = new (block) Node{c.head_};
    ++c.count_;
    return true;
  }
  ~BlockCache() {
    gone() = true;
    while (head_) {
      Node* n = head_;
      head_ = n->next;
      ::operator delete(n);
    }
  }

 private:
  struct Node {
    Node* next;
  };
  static_assert(Size >= sizeof(Node));
  static constexpr std::size_t kMaxKept = 64;  // a frame posts a few events; this is plenty

  static BlockCache& mine() {
    thread_local BlockCache cache;
    return cache;
  }
  // Set once the thread's cache is destroyed: blocks released later are simply freed.
  static bool& gone() {
    thread_local bool flag = false;
    return flag;
  }

  Node* head_ = nullptr;
  std::size_t count_ = 0;
};

// An allocator for std::allocate_shared that takes its single blocks from a BlockCache.
template <typename T>
struct RecyclingAllocator {
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  RecyclingAllocator() = default;
  template <typename U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n == 1)
      if (void* p = BlockCache<sizeof(T)>::take()) return static_cast<T*>(p);
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1 && BlockCache<sizeof(T)>::give(p)) return;
    ::operator delete(p);
  }

  template <typename U>
  bool operator==(const RecyclingAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace posix
