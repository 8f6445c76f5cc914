#pragma once

#include "KvValueAccessor.h"

// Joins the accessor of the regular nodes and the accessor of the ghost nodes (both owned, made
// for the same unit) into one index space: 0 .. n - 1 the n regular nodes, n .. n + g - 1 the g
// ghost nodes; an index with bit 31 set is the ghost node of its low bits. Without a regular
// accessor every index goes to the ghost nodes. Unit, value information and conversions are the
// ghost accessor's.
class KvGhostNodeAccessor : public KvValueAccessor
{
public:
    // Marks the ghost accessor's evaluation context, if any, as joined with the regular nodes.
    KvGhostNodeAccessor(KvValueAccessor* nodes, KvValueAccessor* ghosts);
    ~KvGhostNodeAccessor() override;

    int size() const override;
    KvValueInfo* info() const override;
    bool isDefValue(int index) const override;
    Unit unit() override;
    int adjustLinearIndex(int index, int offset) override;
    int adjustLinearIndex(int index, const KvMesh* mesh) override;
    const double* valueAt(int index, const arma::Col<double>* point = nullptr) const override;
    double scalarValueAt(int index, const arma::Col<double>* point = nullptr) const override;
    bool setValue(int index, const double* values) override;
    bool setScalarValue(int index, double value) override;
    bool setValueAsDef(int index) override;
    bool setFunctionValue(int index, KvUserFunctionEvaluator* evaluator) override;
    bool setFunctionValue(int index, KvUserFunction* function) override;
    QString valueStr(int index, bool withUnit, bool compact, int width, char format, int precision,
                     const arma::Col<double>* point) override;
    bool setFunctionFromName(int index, QString name, QString& error) override;
    bool setValueFromVariant(int index, const QVariant& value, bool strict, QString& error) override;

protected:
    bool isFunction(int index) const override;
    QString functionId(int index) override;

public:
    // Joined accessors take no evaluation context of their own.
    void setEvalContext(KvValueSetEvalContext* context, bool owned) override;
    KvValueSetEvalContext* evalContext() const override;

protected:
    const double* convertToAccessorUnit(const double* values) const override;
    double convertToAccessorUnit(double value) const override;
    void convertFromAccessorUnit(const double* values, double* out) const override;
    void convertFromAccessorUnit(double value, double* out) const override;

private:
    // The accessor that serves an index, and the index within it.
    struct Route
    {
        KvValueAccessor* accessor;
        int index;
    };
    Route route(int index) const;

    KvValueAccessor* _nodes;
    KvValueAccessor* _ghosts;
};
