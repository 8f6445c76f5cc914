#pragma once

#include <armadillo>

#include <QList>

#include <vector>

// The element arrays of one kind (matrices or vectors) that the process hands a physics: an
// array per type (0, 1, ...) the set holds, each with an in-use flag. A type counts as in use
// when the set holds it (its index is not negative) and its flag is set.
template <class Array>
class KvpFemArraySet
{
public:
    // The set holds the given types, all in use.
    explicit KvpFemArraySet(const QList<int>& types)
    {
        for (int type : types) {
            if (type >= int(_index.size()))
                _index.resize(size_t(type) + 1, -1);
            _index[size_t(type)] = int(_arrays.size());
            _arrays.emplace_back();
            _inUse.push_back(true);
        }
    }

    int index(int type) const { return type >= 0 && type < int(_index.size()) ? _index[size_t(type)] : -1; }
    bool containsType(int type) const { return index(type) >= 0; }
    bool inUse(int type) const { return containsType(type) && _inUse[size_t(index(type))]; }
    void setInUse(int type, bool used)
    {
        if (containsType(type))
            _inUse[size_t(index(type))] = used;
    }

    // The array of a type; a type the set does not hold gets a scratch array of the same size.
    Array& array(int type) { return containsType(type) ? _arrays[size_t(index(type))] : _scratch; }
    const Array& array(int type) const { return containsType(type) ? _arrays[size_t(index(type))] : _scratch; }

    // Sizes every array, the scratch one included, and zeroes it.
    void prepare(arma::uword size)
    {
        for (Array& a : _arrays)
            resetArray(a, size);
        resetArray(_scratch, size);
    }

private:
    static void resetArray(arma::mat& m, arma::uword n) { m.zeros(n, n); }
    static void resetArray(arma::vec& v, arma::uword n) { v.zeros(n); }

    std::vector<int> _index;
    std::vector<Array> _arrays;
    std::vector<bool> _inUse;
    Array _scratch;
};
