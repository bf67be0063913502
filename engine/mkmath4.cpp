// Homogeneous 4D vectors, points and matrices.
#include "mkmath4.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

// Componentwise arithmetic for the 4D types, with one absolute tolerance shared by every equality
// test and by the zero-length test of Vector4. Binary operators return new values, and the
// compound ones assign such a value back, so an operand may be the object itself. Points go
// through the vector form of the matrix product and come back with whatever w results. The w
// component separates positions (1) from directions (0), and the operators carry it along without
// enforcing it.
static const float kEpsilon = 1e-5f;

// The limit is absolute and strict: 1.000001 equals 1, while large floats must be identical
// because their neighbours already lie further apart than this. Equality built on it is not
// transitive, so it does not suit keys or sorting.
static bool Near(float a, float b) { return fabsf(a - b) < kEpsilon; }

// ---- Vector4 -------------------------------------------------------------------

Vector4::Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
Vector4::Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
Vector4::Vector4(const Vector4& rhs) = default;
Vector4& Vector4::operator=(const Vector4& rhs) = default;

Vector4 Vector4::operator-() const { return Vector4(-x, -y, -z, -w); }
Vector4 Vector4::operator+(const Vector4& r) const { return Vector4(x + r.x, y + r.y, z + r.z, w + r.w); }
Vector4 Vector4::operator-(const Vector4& r) const { return Vector4(x - r.x, y - r.y, z - r.z, w - r.w); }
Vector4 Vector4::operator*(float s) const { return Vector4(x * s, y * s, z * s, w * s); }
// Multiplies by the reciprocal, so the last bit may differ from a true division. s must not be 0.
Vector4 Vector4::operator/(float s) const { return *this * (1.0f / s); }
Vector4& Vector4::operator+=(const Vector4& r) { return *this = *this + r; }
Vector4& Vector4::operator-=(const Vector4& r) { return *this = *this - r; }
Vector4& Vector4::operator*=(float s) { return *this = *this * s; }
Vector4& Vector4::operator/=(float s) { return *this = *this * (1.0f / s); }

bool Vector4::operator==(const Vector4& r) const {
    return Near(x, r.x) && Near(y, r.y) && Near(z, r.z) && Near(w, r.w);
}
bool Vector4::operator!=(const Vector4& r) const { return !(*this == r); }

// Leaves w out although LengthSq includes it, so a vector's product with itself equals its squared
// length only when w is 0. For (1, 2, 2, 4) this gives 9 and LengthSq gives 25.
float Vector4::Dot(const Vector4& r) const { return x * r.x + y * r.y + z * r.z; }

// Follows the usual order, x cross y giving z; swapping the operands flips the sign. The w of 0
// marks the result as a direction.
Vector4 Vector4::Cross(const Vector4& r) const {
    return Vector4(y * r.z - z * r.y, z * r.x - x * r.z, x * r.y - y * r.x, 0.0f);
}

float Vector4::Length() const { return sqrtf(LengthSq()); }
float Vector4::LengthSq() const { return x * x + y * y + z * z + w * w; }

void Vector4::Normalize() {
    float len = Length();
    // A vector of almost no length stays as it is instead of being divided by nearly 0, so the
    // length is not certain to be 1 afterwards.
    if (len > -kEpsilon && len < kEpsilon) return;
    x /= len;
    y /= len;
    z /= len;
    // w was part of the length and is scaled with the rest: (1, 2, 2, 4) has length 5, and its w
    // becomes 0.8.
    w /= len;
}

void Vector4::Zero() { x = y = z = w = 0.0f; }
void Vector4::Print() const { printf("%5.3f, %5.3f, %5.3f, %5.3f\n", x, y, z, w); }

// ---- Point4 --------------------------------------------------------------------

Point4::Point4() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
Point4::Point4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
Point4::Point4(const Point4& rhs) = default;
Point4& Point4::operator=(const Point4& rhs) = default;

Point4 Point4::operator-() const { return Point4(-x, -y, -z, -w); }
// Two positions with w = 1 leave w = 0, so the difference is a direction that translation does not
// affect.
Vector4 Point4::operator-(const Point4& r) const { return Vector4(x - r.x, y - r.y, z - r.z, w - r.w); }
// A direction with w = 0 keeps the point's w at 1; a vector with any other w shifts it.
Point4 Point4::operator+(const Vector4& r) const { return Point4(x + r.x, y + r.y, z + r.z, w + r.w); }
Point4 Point4::operator-(const Vector4& r) const { return Point4(x - r.x, y - r.y, z - r.z, w - r.w); }
Point4& Point4::operator+=(const Vector4& r) { return *this = *this + r; }
Point4& Point4::operator-=(const Vector4& r) { return *this = *this - r; }

bool Point4::operator==(const Point4& r) const { return Near(x, r.x) && Near(y, r.y) && Near(z, r.z) && Near(w, r.w); }
bool Point4::operator!=(const Point4& r) const { return !(*this == r); }

void Point4::Zero() {
    x = y = z = 0.0f;
    // The origin still needs w = 1, or a matrix would no longer translate it.
    w = 1.0f;
}
void Point4::Print() const { printf("%5.3f, %5.3f, %5.3f, %5.3f\n", x, y, z, w); }

// ---- Matrix4 -------------------------------------------------------------------

Matrix4::Matrix4() { Zero(); }

Matrix4::Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                 float m21, float m22, float m23, float m30, float m31, float m32, float m33) {
    // The arguments come row by row, which is also how m lies in memory, so one copy fills it. A
    // translation therefore goes in m03, m13 and m23.
    const float v[16] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
    memcpy(m, v, sizeof(m));
}

Matrix4::Matrix4(const Matrix4& rhs) = default;
Matrix4& Matrix4::operator=(const Matrix4& rhs) = default;

Vector4 Matrix4::operator*(const Vector4& v) const {
    float in[4] = {v.x, v.y, v.z, v.w}, out[4];
    // Each result is the dot product of a row with the column vector, w included: column 3 is
    // multiplied by v.w and so moves points but not directions.
    for (int i = 0; i < 4; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3] * in[3];
    return Vector4(out[0], out[1], out[2], out[3]);
}

Point4 Matrix4::operator*(const Point4& p) const {
    Vector4 r = *this * Vector4(p.x, p.y, p.z, p.w);
    // No division by w takes place. After a projection the caller has to divide x, y and z by it.
    return Point4(r.x, r.y, r.z, r.w);
}

Matrix4 Matrix4::operator+(const Matrix4& r) const {
    Matrix4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = m[i][j] + r.m[i][j];
    return out;
}

// The product binds tighter than the sum, so r is negated first and then added.
Matrix4 Matrix4::operator-(const Matrix4& r) const { return *this + r * -1.0f; }

// The right operand acts first: (A * B) * v equals A * (B * v), apart from rounding.
Matrix4 Matrix4::operator*(const Matrix4& r) const {
    Matrix4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = m[i][0] * r.m[0][j] + m[i][1] * r.m[1][j] + m[i][2] * r.m[2][j] + m[i][3] * r.m[3][j];
    return out;
}

Matrix4 Matrix4::operator*(float s) const {
    Matrix4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = m[i][j] * s;
    return out;
}

Matrix4 Matrix4::operator/(float s) const { return *this * (1.0f / s); }
Matrix4& Matrix4::operator+=(const Matrix4& r) { return *this = *this + r; }
Matrix4& Matrix4::operator-=(const Matrix4& r) { return *this = *this - r; }
// Multiplies on the right, so r takes effect before the transform already held. The product is
// complete before it is assigned, which makes m *= m valid.
Matrix4& Matrix4::operator*=(const Matrix4& r) { return *this = *this * r; }
Matrix4& Matrix4::operator*=(float s) { return *this = *this * s; }
Matrix4& Matrix4::operator/=(float s) { return *this = *this * (1.0f / s); }

bool Matrix4::operator==(const Matrix4& r) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!Near(m[i][j], r.m[i][j])) return false;
    return true;
}
bool Matrix4::operator!=(const Matrix4& r) const { return !(*this == r); }

void Matrix4::Zero() { memset(m, 0, sizeof(m)); }

void Matrix4::Identity() {
    // Clears the old elements first, since only the diagonal is written below.
    Zero();
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

void Matrix4::Print() const {
    printf("--------------------------\n");
    for (int i = 0; i < 4; ++i) printf("%5.3f %5.3f %5.3f %5.3f\n", m[i][0], m[i][1], m[i][2], m[i][3]);
    printf("--------------------------\n");
}
