// Homogeneous 4D value types: Vector4 (direction), Point4 (position) and
// Matrix4 (m[row][column], column vectors multiplied on the right).
// Equality is approximate: every component within 1e-5.
#pragma once
#include "mkapi.h"

// Small value types that hold their floats directly and own nothing else, so copies are
// independent. Subtracting points gives a Vector4, adding a Vector4 to a point gives a Point4, and
// Matrix4 transforms both. That keeps positions and directions apart by type, while w decides
// whether translation applies.
class MK_API Vector4 {
public:
    float x, y, z, w;

    Vector4();
    Vector4(float x, float y, float z, float w);
    Vector4(const Vector4& rhs);
    Vector4& operator=(const Vector4& rhs);

    Vector4 operator-() const;
    Vector4 operator+(const Vector4& rhs) const;
    Vector4 operator-(const Vector4& rhs) const;
    Vector4 operator*(float s) const;
    // s must be non-zero, here and in the other divisions by a scalar.
    Vector4 operator/(float s) const;
    Vector4& operator+=(const Vector4& rhs);
    Vector4& operator-=(const Vector4& rhs);
    Vector4& operator*=(float s);
    Vector4& operator/=(float s);
    bool operator==(const Vector4& rhs) const;
    bool operator!=(const Vector4& rhs) const;

    float Dot(const Vector4& rhs) const;      // x, y, z only
    Vector4 Cross(const Vector4& rhs) const;  // w of the result is 0
    float Length() const;                     // all four components
    float LengthSq() const;
    // Uses all four components, so w should be 0 when a 3D direction is meant; a nearly zero
    // vector stays unchanged.
    void Normalize();
    void Zero();
    void Print() const;
};

class MK_API Point4 {
public:
    float x, y, z, w;

    Point4();
    // w defaults to 1, an ordinary position.
    Point4(float x, float y, float z, float w = 1.0f);
    Point4(const Point4& rhs);
    Point4& operator=(const Point4& rhs);

    Point4 operator-() const;
    Vector4 operator-(const Point4& rhs) const;
    Point4 operator+(const Vector4& rhs) const;
    Point4 operator-(const Vector4& rhs) const;
    Point4& operator+=(const Vector4& rhs);
    Point4& operator-=(const Vector4& rhs);
    bool operator==(const Point4& rhs) const;
    bool operator!=(const Point4& rhs) const;

    void Zero();  // (0, 0, 0, 1)
    void Print() const;
};

class MK_API Matrix4 {
public:
    // Translation sits in m[0][3], m[1][3] and m[2][3]. An interface that expects column-by-column
    // storage needs the transpose.
    float m[4][4];

    // Starts with all zeros, not as the identity; call Identity() before multiplying onto it.
    Matrix4();
    Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
            float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    Matrix4(const Matrix4& rhs);
    Matrix4& operator=(const Matrix4& rhs);

    Vector4 operator*(const Vector4& rhs) const;
    // The result keeps its computed w, undivided.
    Point4 operator*(const Point4& rhs) const;
    Matrix4 operator+(const Matrix4& rhs) const;
    Matrix4 operator-(const Matrix4& rhs) const;
    Matrix4 operator*(const Matrix4& rhs) const;
    Matrix4 operator*(float s) const;
    Matrix4 operator/(float s) const;
    Matrix4& operator+=(const Matrix4& rhs);
    Matrix4& operator-=(const Matrix4& rhs);
    // Right multiplication: a *= b means a = a * b.
    Matrix4& operator*=(const Matrix4& rhs);
    Matrix4& operator*=(float s);
    Matrix4& operator/=(float s);
    bool operator==(const Matrix4& rhs) const;
    bool operator!=(const Matrix4& rhs) const;

    void Zero();
    void Identity();
    void Print() const;
};
