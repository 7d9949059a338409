#pragma once
// Room for elements that is grown without being cleared: a reader writes every element it
// hands on, so zeroing memory only to overwrite it would be wasted, and memory already
// held is reused as it stands.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace quillon {

template <typename T>
class ReusableBuffer {
 public:
  ReusableBuffer() = default;
  ReusableBuffer(ReusableBuffer&&) noexcept = default;
  ReusableBuffer& operator=(ReusableBuffer&&) noexcept = default;

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t capacity() const { return capacity_; }

  // Room for at least n elements; the first keep of them stay as they were, the others
  // are not set. Throws std::bad_alloc as new does.
  void reserve(size_t n, size_t keep = 0) {
    if (n <= capacity_) return;
    std::unique_ptr<T[]> grown(new T[n]);  // default-initialised: not zeroed
    if (keep > 0) std::memcpy(grown.get(), data_.get(), std::min(keep, capacity_) * sizeof(T));
    data_ = std::move(grown);
    capacity_ = n;
  }

  void release() {
    data_.reset();
    capacity_ = 0;
  }

 private:
  std::unique_ptr<T[]> data_;
  size_t capacity_ = 0;
};

}  // namespace quillon
