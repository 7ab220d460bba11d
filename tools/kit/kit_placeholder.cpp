// The kit's sources are gathered by a glob; this keeps the library from being empty until
// the first of them lands.
namespace tools::kit {}
