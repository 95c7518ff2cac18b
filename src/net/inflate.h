#pragma once
// The inflating of a reply body that came compressed, in one of the encodings the socket
// asks for, with zlib. The bytes are counted to the reply's bound as they come out, so that
// no ratio of compression takes more memory than the bound. Called on the socket's parse
// thread, once the whole body has arrived.

#include <QByteArray>
#include <QtGlobal>

namespace Halvorsk {

// How a reply's body came: as it is, or compressed in one of the encodings asked for.
enum class Encoding { Identity, Gzip, Deflate, Unknown };

enum class Inflated { Whole, TooLarge, Broken };

// Inflates in, a Gzip or Deflate body, into out, to at most bound bytes: Whole when all of
// in is read and out holds at most bound bytes, TooLarge as soon as out would pass bound,
// Broken for anything that zlib does not read to its end (a cut stream, a wrong check, bytes
// after the end) and for any other encoding. An empty in is an empty body, whatever its
// encoding says. A gzip body may hold several members, read as one body, and zero bytes
// after the last, as gzip(1) reads them. A deflate body is read zlib-wrapped, as it is
// meant, or raw, as some servers send it.
Inflated Inflate(Encoding encoding, const QByteArray& in, qint64 bound, QByteArray& out);

}  // namespace Halvorsk
