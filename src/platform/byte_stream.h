// The byte-level streams under the text-mode reader and writer: a source of
// bytes to read a quote list from and a sink of bytes to write a report or
// the console to. They are interfaces so that tests can put failing streams
// under the readers and writers.
#pragma once

#include <cstddef>

namespace tollvane {

class ByteSource {
 public:
  // The result of a read that reached the end of the stream.
  static constexpr long kEnd = 0;
  // The result of a read that failed.
  static constexpr long kError = -1;

  virtual ~ByteSource() = default;

  // Reads up to `size` bytes into `buffer`. Returns the number of bytes read
  // (at least one), kEnd at the end of the stream, or kError when the read
  // failed.
  virtual long read(char* buffer, std::size_t size) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Writes all `size` bytes. Returns false when they could not all be written.
  virtual bool write(const char* data, std::size_t size) = 0;

  // Releases the underlying file. Returns false when that failed, which for a
  // file can be the first sign that earlier writes did not reach the disk.
  virtual bool close() = 0;

  // Asks the system to start writing to disk the `size` bytes from `offset`
  // on, which have been written, without waiting for them. A sink with
  // nothing to start does nothing. May be called while another thread
  // writes.
  virtual void startWriteback(std::size_t /*offset*/, std::size_t /*size*/) {}
};

// Writes through a sink that someone else owns and closes: for a second
// writer on the same stream.
class BorrowedSink final : public ByteSink {
 public:
  // `sink` must outlive this.
  explicit BorrowedSink(ByteSink& sink) : sink_(sink) {}
  bool write(const char* data, std::size_t size) override { return sink_.write(data, size); }
  bool close() override { return true; }

 private:
  ByteSink& sink_;
};

}  // namespace tollvane
