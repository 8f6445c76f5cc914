
local mesh_IMAT1_elements = {
{       4,       3,       2,       1,      10,      11,      12,       9,       7,       6,       5,       8,      14,      15,      16,      13},
}

local mesh_IMAT2_elements = {
{      20,      19,      18,      17,      25,      26,      27,      28,      23,      22,      21,      24,      29,      30,      31,      32},
}

local mesh_IMAT3_elements = {
{      36,      35,      34,      33,      44,      41,      42,      43,      39,      38,      37,      40,      48,      45,      46,      47},
}

local mesh_IMAT4_elements = {
{      52,      51,      50,      49,      59,      60,      57,      58,      55,      54,      53,      56,      63,      64,      61,      62},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,mesh_IMAT2_elements,mesh_IMAT3_elements,mesh_IMAT4_elements,} 
return mesh_groups_elements 
