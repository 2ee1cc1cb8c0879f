// A growable run of bytes that writers format into directly: Reserve room,
// write at the returned pointer, then mark the end. No temporary strings, no
// stream state; one buffer per thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace varnolix {

class TByteBuffer {
 public:
  explicit TByteBuffer(std::size_t Capacity = 1 << 16) { Grow(Capacity); }
  TByteBuffer(TByteBuffer&&) noexcept = default;
  TByteBuffer& operator=(TByteBuffer&&) noexcept = default;

  // Room for at least N more bytes at the end; write there and call SetEnd.
  char* Reserve(std::size_t N) {
    if (Capacity_ - Size_ < N) Grow(N);
    return Data_.get() + Size_;
  }
  void SetEnd(const char* End) { Size_ = static_cast<std::size_t>(End - Data_.get()); }

  void Append(std::string_view Bytes) {
    char* p = Reserve(Bytes.size());
    std::memcpy(p, Bytes.data(), Bytes.size());
    Size_ += Bytes.size();
  }
  void Append(char C) {
    *Reserve(1) = C;
    ++Size_;
  }

  std::string_view View() const { return {Data_.get(), Size_}; }
  std::size_t Size() const { return Size_; }
  bool Empty() const { return Size_ == 0; }
  void Clear() { Size_ = 0; }

 private:
  void Grow(std::size_t N) {
    std::size_t capacity = Capacity_ ? Capacity_ : 1;
    while (capacity - Size_ < N) capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    if (Size_) std::memcpy(data.get(), Data_.get(), Size_);
    Data_ = std::move(data);
    Capacity_ = capacity;
  }

  std::unique_ptr<char[]> Data_;
  std::size_t Size_ = 0;
  std::size_t Capacity_ = 0;
};

}  // namespace varnolix
