/*
 * Turns each face pair into an interface element row. pair_faces matches the faces using their
 * coordinates. For each pair, the face read reversed and the partner read from its start corner
 * are laid into a row numbered after the existing elements. Pairs whose two sequences hold the
 * same nodes are warned about and counted. An unpaired face ends the run after the rows already
 * built, with a warning on both the report and the console.
 */
#include "element_builder.h"

#include "driver.h"
#include "face_sequence.h"
#include "report.h"

#include <algorithm>
#include <ostream>

namespace seamgen {

ElementRow interface_element(const FaceRecord& face, const FaceRecord& partner, int start_corner,
                             std::int32_t model_dimension) {
    const int n = face.node_count;
    const int k = face.corner_count;
    const NodeSequence r = reversed_face(face);
    const NodeSequence s = rotated_face(partner, start_corner, n, k);
    ElementRow row;
    for (int p = 0; p < k; ++p) row.node_ids[p] = r[p];
    // For n=3, k=2 in a 2-D model the row is R1, R2, S2, S1, then R3 at index 4 and S3 at index 5:
    // six nodes, four of them corners.
    if (model_dimension == 2) {
        row.node_ids[k] = s[1];
        row.node_ids[k + 1] = s[0];
    } else {
        for (int p = 0; p < k; ++p) row.node_ids[k + p] = s[p];
    }
    // For a quadratic quad, n=8 and k=4, the corners fill indexes 0 to 7, R's mid-side nodes go to
    // k+p = 8 to 11, and S's go to n+p = 12 to 15.
    for (int p = k; p < n; ++p) {
        row.node_ids[k + p] = r[p];
        row.node_ids[n + p] = s[p];
    }
    row.material = face.material;
    row.node_count = 2 * n;
    row.corner_count = 2 * k;
    return row;
}

void create_interface_elements(RunContext& context) {
    std::ostream& report = *context.report;
    write_line(report, "");
    write_line(report, creating_line);

    const MeshModel& mesh = context.mesh;
    const Pairing pairing = pair_faces(mesh.faces, mesh.coordinates);
    // The first pair gets element number element_count + 1, and its row index is that number minus
    // first_element.
    std::int64_t element = mesh.counts.element_count;
    std::int64_t same_nodes = 0;
    for (const FacePair& pair : pairing.pairs) {
        ++element;
        // Face numbers in a pair are 1-based indexes into mesh.faces.
        const FaceRecord& face = mesh.faces[static_cast<std::size_t>(pair.face - 1)];
        const FaceRecord& partner = mesh.faces[static_cast<std::size_t>(pair.partner - 1)];
        const NodeSequence r = reversed_face(face);
        const NodeSequence s = rotated_face(partner, pair.start_corner, face.node_count, face.corner_count);
        // Only the first n entries are compared; the rest of both arrays is ignored.
        if (std::equal(r.begin(), r.begin() + face.node_count, s.begin())) {
            ++same_nodes;
            write_line(report, same_nodes_warning(element, pair.face, pair.partner, face.material));
        }
        context.mesh.connectivity.rows[static_cast<std::size_t>(element - mesh.connectivity.first_element)] =
            interface_element(face, partner, pair.start_corner, mesh.counts.model_dimension);
    }
    if (pairing.unpaired_face != 0) {
        const FaceRecord& face = mesh.faces[static_cast<std::size_t>(pairing.unpaired_face - 1)];
        const std::string unpaired = unpaired_face_line(pairing.unpaired_face, face.material);
        for (std::ostream* out : {&report, &context.console_out}) {
            write_line(*out, no_partner_warning);
            write_line(*out, unpaired);
        }
        // The report gets its closing line before the stop, so it ends the same way as a finished
        // run.
        finish_run(context);
        throw RunStop{exit_no_partner};
    }
    write_line(report, generated_count_line(static_cast<std::int64_t>(pairing.pairs.size())));
    write_line(report, same_nodes_count_line(same_nodes));
}

}  // namespace seamgen
