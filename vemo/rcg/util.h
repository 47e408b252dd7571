#ifndef VEMO_RCG_UTIL_H
#define VEMO_RCG_UTIL_H

#include "vemo/rcg/types.h"

namespace vemo {
namespace rcg {

// Host value to the log's F32 form: value x 65536 rounded to nearest (ties to
// even), in network byte order. Values beyond the 32-bit range saturate and a
// NaN becomes 0, so no input leads to an undefined conversion.
Int32 hdtonl(const double& val);
Int32 hftonl(const float& val);

// F32 form back to the host value: the integer divided by 65536.
double nltohd(const Int32& val);
float nltohf(const Int32& val);

// Host value to the 16-bit x 16 form, rounded to nearest, network byte order;
// saturates like hdtonl.
Int16 hdtons(const double& val);
Int16 hftons(const float& val);

// 16-bit x 16 form back to the host value: the integer divided by 16.
double nstohd(const Int16& val);
float nstohf(const Int16& val);

// Between the F32 form and the 16-bit x 16 form, both in network byte order.
Int16 nltons(const Int32& val);
Int32 nstonl(const Int16& val);

// bool to B16 (1 or 0) and back (any non-zero value is true).
Int16 hbtons(const bool& val);
bool nstohb(const Int16& val);

// int to I16 and back, unscaled; an int outside the 16-bit range keeps only
// its low 16 bits.
Int16 hitons(const int& val);
int nstohi(const Int16& val);

// A record field and a host value by their types: a double in an Int32 is
// F32, an int in an Int32 is I32 (unscaled), an int in an Int16 is I16 and a
// bool in an Int16 is B16. store writes the field, load reads it.
void store(Int32& field, const double& val);
void store(Int32& field, const int& val);
void store(Int16& field, const int& val);
void store(Int16& field, const bool& val);
void load(const Int32& field, double& val);
void load(const Int32& field, int& val);
void load(const Int16& field, int& val);
void load(const Int16& field, bool& val);

}  // namespace rcg
}  // namespace vemo

#endif
