local mesh_groups_elements = {}

mesh_groups_elements[1] = { -- mesh_IMAT1_elements
{       2,       1,       3,       4},
}

mesh_groups_elements[2] = { -- mesh_IMAT2_elements
{       6,       5,       7,       8},
}

mesh_groups_elements[3] = { -- mesh_IMAT3_elements
{      10,       9,      11,      12},
}

mesh_groups_elements[4] = { -- mesh_IMAT4_elements
{      14,      13,      15,      16},
}

mesh_groups_elements[5] = { -- mesh_IMAT5_elements
{      18,      17,      19,      20},
}

mesh_groups_elements[6] = { -- mesh_IMAT6_elements
{      22,      21,      23,      24},
}

mesh_groups_elements[7] = { -- mesh_IMAT7_elements
{      26,      25,      27,      28},
}

mesh_groups_elements[8] = { -- mesh_IMAT8_elements
{      30,      29,      31,      32},
}

mesh_groups_elements[9] = { -- mesh_IMAT9_elements
{      34,      33,      35,      36},
}

mesh_groups_elements[10] = { -- mesh_IMAT10_elements
{      38,      37,      39,      40},
}

mesh_groups_elements[11] = { -- mesh_IMAT11_elements
{      42,      41,      43,      44},
}

mesh_groups_elements[12] = { -- mesh_IMAT12_elements
{      46,      45,      47,      48},
}

mesh_groups_elements[13] = { -- mesh_IMAT13_elements
{      50,      49,      51,      52},
}

mesh_groups_elements[14] = { -- mesh_IMAT14_elements
{      54,      53,      55,      56},
}

mesh_groups_elements[15] = { -- mesh_IMAT15_elements
{      58,      57,      59,      60},
}

mesh_groups_elements[16] = { -- mesh_IMAT16_elements
{      62,      61,      63,      64},
}

mesh_groups_elements[17] = { -- mesh_IMAT17_elements
{      66,      65,      67,      68},
}

mesh_groups_elements[18] = { -- mesh_IMAT18_elements
{      70,      69,      71,      72},
}

mesh_groups_elements[19] = { -- mesh_IMAT19_elements
{      74,      73,      75,      76},
}

mesh_groups_elements[20] = { -- mesh_IMAT20_elements
{      78,      77,      79,      80},
}

mesh_groups_elements[21] = { -- mesh_IMAT21_elements
{      82,      81,      83,      84},
}

mesh_groups_elements[22] = { -- mesh_IMAT22_elements
{      86,      85,      87,      88},
}

mesh_groups_elements[23] = { -- mesh_IMAT23_elements
{      90,      89,      91,      92},
}

mesh_groups_elements[24] = { -- mesh_IMAT24_elements
{      94,      93,      95,      96},
}

mesh_groups_elements[25] = { -- mesh_IMAT25_elements
{      98,      97,      99,     100},
}

mesh_groups_elements[26] = { -- mesh_IMAT26_elements
{     102,     101,     103,     104},
}

mesh_groups_elements[27] = { -- mesh_IMAT27_elements
{     106,     105,     107,     108},
}

mesh_groups_elements[28] = { -- mesh_IMAT28_elements
{     110,     109,     111,     112},
}

mesh_groups_elements[29] = { -- mesh_IMAT29_elements
{     114,     113,     115,     116},
}

mesh_groups_elements[30] = { -- mesh_IMAT30_elements
{     118,     117,     119,     120},
}

mesh_groups_elements[31] = { -- mesh_IMAT31_elements
{     122,     121,     123,     124},
}

mesh_groups_elements[32] = { -- mesh_IMAT32_elements
{     126,     125,     127,     128},
}

mesh_groups_elements[33] = { -- mesh_IMAT33_elements
{     130,     129,     131,     132},
}

mesh_groups_elements[34] = { -- mesh_IMAT34_elements
{     134,     133,     135,     136},
}

mesh_groups_elements[35] = { -- mesh_IMAT35_elements
{     138,     137,     139,     140},
}

mesh_groups_elements[36] = { -- mesh_IMAT36_elements
{     142,     141,     143,     144},
}

mesh_groups_elements[37] = { -- mesh_IMAT37_elements
{     146,     145,     147,     148},
}

mesh_groups_elements[38] = { -- mesh_IMAT38_elements
{     150,     149,     151,     152},
}

mesh_groups_elements[39] = { -- mesh_IMAT39_elements
{     154,     153,     155,     156},
}

mesh_groups_elements[40] = { -- mesh_IMAT40_elements
{     158,     157,     159,     160},
}

mesh_groups_elements[41] = { -- mesh_IMAT41_elements
{     162,     161,     163,     164},
}

mesh_groups_elements[42] = { -- mesh_IMAT42_elements
{     166,     165,     167,     168},
}

mesh_groups_elements[43] = { -- mesh_IMAT43_elements
{     170,     169,     171,     172},
}

mesh_groups_elements[44] = { -- mesh_IMAT44_elements
{     174,     173,     175,     176},
}

mesh_groups_elements[45] = { -- mesh_IMAT45_elements
{     178,     177,     179,     180},
}

mesh_groups_elements[46] = { -- mesh_IMAT46_elements
{     182,     181,     183,     184},
}

mesh_groups_elements[47] = { -- mesh_IMAT47_elements
{     186,     185,     187,     188},
}

mesh_groups_elements[48] = { -- mesh_IMAT48_elements
{     190,     189,     191,     192},
}

mesh_groups_elements[49] = { -- mesh_IMAT49_elements
{     194,     193,     195,     196},
}

mesh_groups_elements[50] = { -- mesh_IMAT50_elements
{     198,     197,     199,     200},
}

mesh_groups_elements[51] = { -- mesh_IMAT51_elements
{     202,     201,     203,     204},
}

mesh_groups_elements[52] = { -- mesh_IMAT52_elements
{     206,     205,     207,     208},
}

mesh_groups_elements[53] = { -- mesh_IMAT53_elements
{     210,     209,     211,     212},
}

mesh_groups_elements[54] = { -- mesh_IMAT54_elements
{     214,     213,     215,     216},
}

mesh_groups_elements[55] = { -- mesh_IMAT55_elements
{     218,     217,     219,     220},
}

mesh_groups_elements[56] = { -- mesh_IMAT56_elements
{     222,     221,     223,     224},
}

mesh_groups_elements[57] = { -- mesh_IMAT57_elements
{     226,     225,     227,     228},
}

mesh_groups_elements[58] = { -- mesh_IMAT58_elements
{     230,     229,     231,     232},
}

mesh_groups_elements[59] = { -- mesh_IMAT59_elements
{     234,     233,     235,     236},
}

mesh_groups_elements[60] = { -- mesh_IMAT60_elements
{     238,     237,     239,     240},
}

mesh_groups_elements[61] = { -- mesh_IMAT61_elements
{     242,     241,     243,     244},
}

mesh_groups_elements[62] = { -- mesh_IMAT62_elements
{     246,     245,     247,     248},
}

mesh_groups_elements[63] = { -- mesh_IMAT63_elements
{     250,     249,     251,     252},
}

mesh_groups_elements[64] = { -- mesh_IMAT64_elements
{     254,     253,     255,     256},
}

mesh_groups_elements[65] = { -- mesh_IMAT65_elements
{     258,     257,     259,     260},
}

mesh_groups_elements[66] = { -- mesh_IMAT66_elements
{     262,     261,     263,     264},
}

mesh_groups_elements[67] = { -- mesh_IMAT67_elements
{     266,     265,     267,     268},
}

mesh_groups_elements[68] = { -- mesh_IMAT68_elements
{     270,     269,     271,     272},
}

mesh_groups_elements[69] = { -- mesh_IMAT69_elements
{     274,     273,     275,     276},
}

mesh_groups_elements[70] = { -- mesh_IMAT70_elements
{     278,     277,     279,     280},
}

mesh_groups_elements[71] = { -- mesh_IMAT71_elements
{     282,     281,     283,     284},
}

mesh_groups_elements[72] = { -- mesh_IMAT72_elements
{     286,     285,     287,     288},
}

mesh_groups_elements[73] = { -- mesh_IMAT73_elements
{     290,     289,     291,     292},
}

mesh_groups_elements[74] = { -- mesh_IMAT74_elements
{     294,     293,     295,     296},
}

mesh_groups_elements[75] = { -- mesh_IMAT75_elements
{     298,     297,     299,     300},
}

mesh_groups_elements[76] = { -- mesh_IMAT76_elements
{     302,     301,     303,     304},
}

mesh_groups_elements[77] = { -- mesh_IMAT77_elements
{     306,     305,     307,     308},
}

mesh_groups_elements[78] = { -- mesh_IMAT78_elements
{     310,     309,     311,     312},
}

mesh_groups_elements[79] = { -- mesh_IMAT79_elements
{     314,     313,     315,     316},
}

mesh_groups_elements[80] = { -- mesh_IMAT80_elements
{     318,     317,     319,     320},
}

mesh_groups_elements[81] = { -- mesh_IMAT81_elements
{     322,     321,     323,     324},
}

mesh_groups_elements[82] = { -- mesh_IMAT82_elements
{     326,     325,     327,     328},
}

mesh_groups_elements[83] = { -- mesh_IMAT83_elements
{     330,     329,     331,     332},
}

mesh_groups_elements[84] = { -- mesh_IMAT84_elements
{     334,     333,     335,     336},
}

mesh_groups_elements[85] = { -- mesh_IMAT85_elements
{     338,     337,     339,     340},
}

mesh_groups_elements[86] = { -- mesh_IMAT86_elements
{     342,     341,     343,     344},
}

mesh_groups_elements[87] = { -- mesh_IMAT87_elements
{     346,     345,     347,     348},
}

mesh_groups_elements[88] = { -- mesh_IMAT88_elements
{     350,     349,     351,     352},
}

mesh_groups_elements[89] = { -- mesh_IMAT89_elements
{     354,     353,     355,     356},
}

mesh_groups_elements[90] = { -- mesh_IMAT90_elements
{     358,     357,     359,     360},
}

mesh_groups_elements[91] = { -- mesh_IMAT91_elements
{     362,     361,     363,     364},
}

mesh_groups_elements[92] = { -- mesh_IMAT92_elements
{     366,     365,     367,     368},
}

mesh_groups_elements[93] = { -- mesh_IMAT93_elements
{     370,     369,     371,     372},
}

mesh_groups_elements[94] = { -- mesh_IMAT94_elements
{     374,     373,     375,     376},
}

mesh_groups_elements[95] = { -- mesh_IMAT95_elements
{     378,     377,     379,     380},
}

mesh_groups_elements[96] = { -- mesh_IMAT96_elements
{     382,     381,     383,     384},
}

mesh_groups_elements[97] = { -- mesh_IMAT97_elements
{     386,     385,     387,     388},
}

mesh_groups_elements[98] = { -- mesh_IMAT98_elements
{     390,     389,     391,     392},
}

mesh_groups_elements[99] = { -- mesh_IMAT99_elements
{     394,     393,     395,     396},
}

mesh_groups_elements[100] = { -- mesh_IMAT100_elements
{     398,     397,     399,     400},
}

mesh_groups_elements[101] = { -- mesh_IMAT101_elements
{     402,     401,     403,     404},
}

mesh_groups_elements[102] = { -- mesh_IMAT102_elements
{     406,     405,     407,     408},
}

mesh_groups_elements[103] = { -- mesh_IMAT103_elements
{     410,     409,     411,     412},
}

mesh_groups_elements[104] = { -- mesh_IMAT104_elements
{     414,     413,     415,     416},
}

mesh_groups_elements[105] = { -- mesh_IMAT105_elements
{     418,     417,     419,     420},
}

mesh_groups_elements[106] = { -- mesh_IMAT106_elements
{     422,     421,     423,     424},
}

mesh_groups_elements[107] = { -- mesh_IMAT107_elements
{     426,     425,     427,     428},
}

mesh_groups_elements[108] = { -- mesh_IMAT108_elements
{     430,     429,     431,     432},
}

mesh_groups_elements[109] = { -- mesh_IMAT109_elements
{     434,     433,     435,     436},
}

mesh_groups_elements[110] = { -- mesh_IMAT110_elements
{     438,     437,     439,     440},
}

mesh_groups_elements[111] = { -- mesh_IMAT111_elements
{     442,     441,     443,     444},
}

mesh_groups_elements[112] = { -- mesh_IMAT112_elements
{     446,     445,     447,     448},
}

mesh_groups_elements[113] = { -- mesh_IMAT113_elements
{     450,     449,     451,     452},
}

mesh_groups_elements[114] = { -- mesh_IMAT114_elements
{     454,     453,     455,     456},
}

mesh_groups_elements[115] = { -- mesh_IMAT115_elements
{     458,     457,     459,     460},
}

mesh_groups_elements[116] = { -- mesh_IMAT116_elements
{     462,     461,     463,     464},
}

mesh_groups_elements[117] = { -- mesh_IMAT117_elements
{     466,     465,     467,     468},
}

mesh_groups_elements[118] = { -- mesh_IMAT118_elements
{     470,     469,     471,     472},
}

mesh_groups_elements[119] = { -- mesh_IMAT119_elements
{     474,     473,     475,     476},
}

mesh_groups_elements[120] = { -- mesh_IMAT120_elements
{     478,     477,     479,     480},
}

mesh_groups_elements[121] = { -- mesh_IMAT121_elements
{     482,     481,     483,     484},
}

mesh_groups_elements[122] = { -- mesh_IMAT122_elements
{     486,     485,     487,     488},
}

mesh_groups_elements[123] = { -- mesh_IMAT123_elements
{     490,     489,     491,     492},
}

mesh_groups_elements[124] = { -- mesh_IMAT124_elements
{     494,     493,     495,     496},
}

mesh_groups_elements[125] = { -- mesh_IMAT125_elements
{     498,     497,     499,     500},
}

mesh_groups_elements[126] = { -- mesh_IMAT126_elements
{     502,     501,     503,     504},
}

mesh_groups_elements[127] = { -- mesh_IMAT127_elements
{     506,     505,     507,     508},
}

mesh_groups_elements[128] = { -- mesh_IMAT128_elements
{     510,     509,     511,     512},
}

mesh_groups_elements[129] = { -- mesh_IMAT129_elements
{     514,     513,     515,     516},
}

mesh_groups_elements[130] = { -- mesh_IMAT130_elements
{     518,     517,     519,     520},
}

mesh_groups_elements[131] = { -- mesh_IMAT131_elements
{     522,     521,     523,     524},
}

mesh_groups_elements[132] = { -- mesh_IMAT132_elements
{     526,     525,     527,     528},
}

mesh_groups_elements[133] = { -- mesh_IMAT133_elements
{     530,     529,     531,     532},
}

mesh_groups_elements[134] = { -- mesh_IMAT134_elements
{     534,     533,     535,     536},
}

mesh_groups_elements[135] = { -- mesh_IMAT135_elements
{     538,     537,     539,     540},
}

mesh_groups_elements[136] = { -- mesh_IMAT136_elements
{     542,     541,     543,     544},
}

mesh_groups_elements[137] = { -- mesh_IMAT137_elements
{     546,     545,     547,     548},
}

mesh_groups_elements[138] = { -- mesh_IMAT138_elements
{     550,     549,     551,     552},
}

mesh_groups_elements[139] = { -- mesh_IMAT139_elements
{     554,     553,     555,     556},
}

mesh_groups_elements[140] = { -- mesh_IMAT140_elements
{     558,     557,     559,     560},
}

mesh_groups_elements[141] = { -- mesh_IMAT141_elements
{     562,     561,     563,     564},
}

mesh_groups_elements[142] = { -- mesh_IMAT142_elements
{     566,     565,     567,     568},
}

mesh_groups_elements[143] = { -- mesh_IMAT143_elements
{     570,     569,     571,     572},
}

mesh_groups_elements[144] = { -- mesh_IMAT144_elements
{     574,     573,     575,     576},
}

mesh_groups_elements[145] = { -- mesh_IMAT145_elements
{     578,     577,     579,     580},
}

mesh_groups_elements[146] = { -- mesh_IMAT146_elements
{     582,     581,     583,     584},
}

mesh_groups_elements[147] = { -- mesh_IMAT147_elements
{     586,     585,     587,     588},
}

mesh_groups_elements[148] = { -- mesh_IMAT148_elements
{     590,     589,     591,     592},
}

mesh_groups_elements[149] = { -- mesh_IMAT149_elements
{     594,     593,     595,     596},
}

mesh_groups_elements[150] = { -- mesh_IMAT150_elements
{     598,     597,     599,     600},
}

mesh_groups_elements[151] = { -- mesh_IMAT151_elements
{     602,     601,     603,     604},
}

mesh_groups_elements[152] = { -- mesh_IMAT152_elements
{     606,     605,     607,     608},
}

mesh_groups_elements[153] = { -- mesh_IMAT153_elements
{     610,     609,     611,     612},
}

mesh_groups_elements[154] = { -- mesh_IMAT154_elements
{     614,     613,     615,     616},
}

mesh_groups_elements[155] = { -- mesh_IMAT155_elements
{     618,     617,     619,     620},
}

mesh_groups_elements[156] = { -- mesh_IMAT156_elements
{     622,     621,     623,     624},
}

mesh_groups_elements[157] = { -- mesh_IMAT157_elements
{     626,     625,     627,     628},
}

mesh_groups_elements[158] = { -- mesh_IMAT158_elements
{     630,     629,     631,     632},
}

mesh_groups_elements[159] = { -- mesh_IMAT159_elements
{     634,     633,     635,     636},
}

mesh_groups_elements[160] = { -- mesh_IMAT160_elements
{     638,     637,     639,     640},
}

mesh_groups_elements[161] = { -- mesh_IMAT161_elements
{     642,     641,     643,     644},
}

mesh_groups_elements[162] = { -- mesh_IMAT162_elements
{     646,     645,     647,     648},
}

mesh_groups_elements[163] = { -- mesh_IMAT163_elements
{     650,     649,     651,     652},
}

mesh_groups_elements[164] = { -- mesh_IMAT164_elements
{     654,     653,     655,     656},
}

mesh_groups_elements[165] = { -- mesh_IMAT165_elements
{     658,     657,     659,     660},
}

mesh_groups_elements[166] = { -- mesh_IMAT166_elements
{     662,     661,     663,     664},
}

mesh_groups_elements[167] = { -- mesh_IMAT167_elements
{     666,     665,     667,     668},
}

mesh_groups_elements[168] = { -- mesh_IMAT168_elements
{     670,     669,     671,     672},
}

mesh_groups_elements[169] = { -- mesh_IMAT169_elements
{     674,     673,     675,     676},
}

mesh_groups_elements[170] = { -- mesh_IMAT170_elements
{     678,     677,     679,     680},
}

mesh_groups_elements[171] = { -- mesh_IMAT171_elements
{     682,     681,     683,     684},
}

mesh_groups_elements[172] = { -- mesh_IMAT172_elements
{     686,     685,     687,     688},
}

mesh_groups_elements[173] = { -- mesh_IMAT173_elements
{     690,     689,     691,     692},
}

mesh_groups_elements[174] = { -- mesh_IMAT174_elements
{     694,     693,     695,     696},
}

mesh_groups_elements[175] = { -- mesh_IMAT175_elements
{     698,     697,     699,     700},
}

mesh_groups_elements[176] = { -- mesh_IMAT176_elements
{     702,     701,     703,     704},
}

mesh_groups_elements[177] = { -- mesh_IMAT177_elements
{     706,     705,     707,     708},
}

mesh_groups_elements[178] = { -- mesh_IMAT178_elements
{     710,     709,     711,     712},
}

mesh_groups_elements[179] = { -- mesh_IMAT179_elements
{     714,     713,     715,     716},
}

mesh_groups_elements[180] = { -- mesh_IMAT180_elements
{     718,     717,     719,     720},
}

mesh_groups_elements[181] = { -- mesh_IMAT181_elements
{     722,     721,     723,     724},
}

mesh_groups_elements[182] = { -- mesh_IMAT182_elements
{     726,     725,     727,     728},
}

mesh_groups_elements[183] = { -- mesh_IMAT183_elements
{     730,     729,     731,     732},
}

mesh_groups_elements[184] = { -- mesh_IMAT184_elements
{     734,     733,     735,     736},
}

mesh_groups_elements[185] = { -- mesh_IMAT185_elements
{     738,     737,     739,     740},
}

mesh_groups_elements[186] = { -- mesh_IMAT186_elements
{     742,     741,     743,     744},
}

mesh_groups_elements[187] = { -- mesh_IMAT187_elements
{     746,     745,     747,     748},
}

mesh_groups_elements[188] = { -- mesh_IMAT188_elements
{     750,     749,     751,     752},
}

mesh_groups_elements[189] = { -- mesh_IMAT189_elements
{     754,     753,     755,     756},
}

mesh_groups_elements[190] = { -- mesh_IMAT190_elements
{     758,     757,     759,     760},
}

mesh_groups_elements[191] = { -- mesh_IMAT191_elements
{     762,     761,     763,     764},
}

mesh_groups_elements[192] = { -- mesh_IMAT192_elements
{     766,     765,     767,     768},
}

mesh_groups_elements[193] = { -- mesh_IMAT193_elements
{     770,     769,     771,     772},
}

mesh_groups_elements[194] = { -- mesh_IMAT194_elements
{     774,     773,     775,     776},
}

mesh_groups_elements[195] = { -- mesh_IMAT195_elements
{     778,     777,     779,     780},
}

mesh_groups_elements[196] = { -- mesh_IMAT196_elements
{     782,     781,     783,     784},
}

mesh_groups_elements[197] = { -- mesh_IMAT197_elements
{     786,     785,     787,     788},
}

mesh_groups_elements[198] = { -- mesh_IMAT198_elements
{     790,     789,     791,     792},
}

mesh_groups_elements[199] = { -- mesh_IMAT199_elements
{     794,     793,     795,     796},
}

mesh_groups_elements[200] = { -- mesh_IMAT200_elements
{     798,     797,     799,     800},
}

mesh_groups_elements[201] = { -- mesh_IMAT201_elements
{     802,     801,     803,     804},
}

mesh_groups_elements[202] = { -- mesh_IMAT202_elements
{     806,     805,     807,     808},
}

mesh_groups_elements[203] = { -- mesh_IMAT203_elements
{     810,     809,     811,     812},
}

mesh_groups_elements[204] = { -- mesh_IMAT204_elements
{     814,     813,     815,     816},
}

mesh_groups_elements[205] = { -- mesh_IMAT205_elements
{     818,     817,     819,     820},
}

mesh_groups_elements[206] = { -- mesh_IMAT206_elements
{     822,     821,     823,     824},
}

mesh_groups_elements[207] = { -- mesh_IMAT207_elements
{     826,     825,     827,     828},
}

mesh_groups_elements[208] = { -- mesh_IMAT208_elements
{     830,     829,     831,     832},
}

mesh_groups_elements[209] = { -- mesh_IMAT209_elements
{     834,     833,     835,     836},
}

mesh_groups_elements[210] = { -- mesh_IMAT210_elements
{     838,     837,     839,     840},
}

mesh_groups_elements[211] = { -- mesh_IMAT211_elements
{     842,     841,     843,     844},
}

mesh_groups_elements[212] = { -- mesh_IMAT212_elements
{     846,     845,     847,     848},
}

mesh_groups_elements[213] = { -- mesh_IMAT213_elements
{     850,     849,     851,     852},
}

mesh_groups_elements[214] = { -- mesh_IMAT214_elements
{     854,     853,     855,     856},
}

mesh_groups_elements[215] = { -- mesh_IMAT215_elements
{     858,     857,     859,     860},
}

mesh_groups_elements[216] = { -- mesh_IMAT216_elements
{     862,     861,     863,     864},
}

mesh_groups_elements[217] = { -- mesh_IMAT217_elements
{     866,     865,     867,     868},
}

mesh_groups_elements[218] = { -- mesh_IMAT218_elements
{     870,     869,     871,     872},
}

mesh_groups_elements[219] = { -- mesh_IMAT219_elements
{     874,     873,     875,     876},
}

mesh_groups_elements[220] = { -- mesh_IMAT220_elements
{     878,     877,     879,     880},
}

mesh_groups_elements[221] = { -- mesh_IMAT221_elements
{     882,     881,     883,     884},
}

mesh_groups_elements[222] = { -- mesh_IMAT222_elements
{     886,     885,     887,     888},
}

mesh_groups_elements[223] = { -- mesh_IMAT223_elements
{     890,     889,     891,     892},
}

mesh_groups_elements[224] = { -- mesh_IMAT224_elements
{     894,     893,     895,     896},
}

mesh_groups_elements[225] = { -- mesh_IMAT225_elements
{     898,     897,     899,     900},
}

mesh_groups_elements[226] = { -- mesh_IMAT226_elements
{     902,     901,     903,     904},
}

mesh_groups_elements[227] = { -- mesh_IMAT227_elements
{     906,     905,     907,     908},
}

mesh_groups_elements[228] = { -- mesh_IMAT228_elements
{     910,     909,     911,     912},
}

mesh_groups_elements[229] = { -- mesh_IMAT229_elements
{     914,     913,     915,     916},
}

mesh_groups_elements[230] = { -- mesh_IMAT230_elements
{     918,     917,     919,     920},
}

mesh_groups_elements[231] = { -- mesh_IMAT231_elements
{     922,     921,     923,     924},
}

mesh_groups_elements[232] = { -- mesh_IMAT232_elements
{     926,     925,     927,     928},
}

mesh_groups_elements[233] = { -- mesh_IMAT233_elements
{     930,     929,     931,     932},
}

mesh_groups_elements[234] = { -- mesh_IMAT234_elements
{     934,     933,     935,     936},
}

mesh_groups_elements[235] = { -- mesh_IMAT235_elements
{     938,     937,     939,     940},
}

mesh_groups_elements[236] = { -- mesh_IMAT236_elements
{     942,     941,     943,     944},
}

mesh_groups_elements[237] = { -- mesh_IMAT237_elements
{     946,     945,     947,     948},
}

mesh_groups_elements[238] = { -- mesh_IMAT238_elements
{     950,     949,     951,     952},
}

mesh_groups_elements[239] = { -- mesh_IMAT239_elements
{     954,     953,     955,     956},
}

mesh_groups_elements[240] = { -- mesh_IMAT240_elements
{     958,     957,     959,     960},
}

mesh_groups_elements[241] = { -- mesh_IMAT241_elements
{     962,     961,     963,     964},
}

mesh_groups_elements[242] = { -- mesh_IMAT242_elements
{     966,     965,     967,     968},
}

mesh_groups_elements[243] = { -- mesh_IMAT243_elements
{     970,     969,     971,     972},
}

mesh_groups_elements[244] = { -- mesh_IMAT244_elements
{     974,     973,     975,     976},
}

mesh_groups_elements[245] = { -- mesh_IMAT245_elements
{     978,     977,     979,     980},
}

mesh_groups_elements[246] = { -- mesh_IMAT246_elements
{     982,     981,     983,     984},
}

mesh_groups_elements[247] = { -- mesh_IMAT247_elements
{     986,     985,     987,     988},
}

mesh_groups_elements[248] = { -- mesh_IMAT248_elements
{     990,     989,     991,     992},
}

mesh_groups_elements[249] = { -- mesh_IMAT249_elements
{     994,     993,     995,     996},
}

mesh_groups_elements[250] = { -- mesh_IMAT250_elements
{     998,     997,     999,    1000},
}

mesh_groups_elements[251] = { -- mesh_IMAT251_elements
{    1002,    1001,    1003,    1004},
}

mesh_groups_elements[252] = { -- mesh_IMAT252_elements
{    1006,    1005,    1007,    1008},
}

mesh_groups_elements[253] = { -- mesh_IMAT253_elements
{    1010,    1009,    1011,    1012},
}

mesh_groups_elements[254] = { -- mesh_IMAT254_elements
{    1014,    1013,    1015,    1016},
}

mesh_groups_elements[255] = { -- mesh_IMAT255_elements
{    1018,    1017,    1019,    1020},
}

mesh_groups_elements[256] = { -- mesh_IMAT256_elements
{    1022,    1021,    1023,    1024},
}

mesh_groups_elements[257] = { -- mesh_IMAT257_elements
{    1026,    1025,    1027,    1028},
}

mesh_groups_elements[258] = { -- mesh_IMAT258_elements
{    1030,    1029,    1031,    1032},
}

mesh_groups_elements[259] = { -- mesh_IMAT259_elements
{    1034,    1033,    1035,    1036},
}

mesh_groups_elements[260] = { -- mesh_IMAT260_elements
{    1038,    1037,    1039,    1040},
}

mesh_groups_elements[261] = { -- mesh_IMAT261_elements
{    1042,    1041,    1043,    1044},
}

mesh_groups_elements[262] = { -- mesh_IMAT262_elements
{    1046,    1045,    1047,    1048},
}

mesh_groups_elements[263] = { -- mesh_IMAT263_elements
{    1050,    1049,    1051,    1052},
}

mesh_groups_elements[264] = { -- mesh_IMAT264_elements
{    1054,    1053,    1055,    1056},
}

mesh_groups_elements[265] = { -- mesh_IMAT265_elements
{    1058,    1057,    1059,    1060},
}

mesh_groups_elements[266] = { -- mesh_IMAT266_elements
{    1062,    1061,    1063,    1064},
}

mesh_groups_elements[267] = { -- mesh_IMAT267_elements
{    1066,    1065,    1067,    1068},
}

mesh_groups_elements[268] = { -- mesh_IMAT268_elements
{    1070,    1069,    1071,    1072},
}

mesh_groups_elements[269] = { -- mesh_IMAT269_elements
{    1074,    1073,    1075,    1076},
}

mesh_groups_elements[270] = { -- mesh_IMAT270_elements
{    1078,    1077,    1079,    1080},
}

mesh_groups_elements[271] = { -- mesh_IMAT271_elements
{    1082,    1081,    1083,    1084},
}

mesh_groups_elements[272] = { -- mesh_IMAT272_elements
{    1086,    1085,    1087,    1088},
}

mesh_groups_elements[273] = { -- mesh_IMAT273_elements
{    1090,    1089,    1091,    1092},
}

mesh_groups_elements[274] = { -- mesh_IMAT274_elements
{    1094,    1093,    1095,    1096},
}

mesh_groups_elements[275] = { -- mesh_IMAT275_elements
{    1098,    1097,    1099,    1100},
}

mesh_groups_elements[276] = { -- mesh_IMAT276_elements
{    1102,    1101,    1103,    1104},
}

mesh_groups_elements[277] = { -- mesh_IMAT277_elements
{    1106,    1105,    1107,    1108},
}

mesh_groups_elements[278] = { -- mesh_IMAT278_elements
{    1110,    1109,    1111,    1112},
}

mesh_groups_elements[279] = { -- mesh_IMAT279_elements
{    1114,    1113,    1115,    1116},
}

mesh_groups_elements[280] = { -- mesh_IMAT280_elements
{    1118,    1117,    1119,    1120},
}

mesh_groups_elements[281] = { -- mesh_IMAT281_elements
{    1122,    1121,    1123,    1124},
}

mesh_groups_elements[282] = { -- mesh_IMAT282_elements
{    1126,    1125,    1127,    1128},
}

mesh_groups_elements[283] = { -- mesh_IMAT283_elements
{    1130,    1129,    1131,    1132},
}

mesh_groups_elements[284] = { -- mesh_IMAT284_elements
{    1134,    1133,    1135,    1136},
}

mesh_groups_elements[285] = { -- mesh_IMAT285_elements
{    1138,    1137,    1139,    1140},
}

mesh_groups_elements[286] = { -- mesh_IMAT286_elements
{    1142,    1141,    1143,    1144},
}

mesh_groups_elements[287] = { -- mesh_IMAT287_elements
{    1146,    1145,    1147,    1148},
}

mesh_groups_elements[288] = { -- mesh_IMAT288_elements
{    1150,    1149,    1151,    1152},
}

mesh_groups_elements[289] = { -- mesh_IMAT289_elements
{    1154,    1153,    1155,    1156},
}

mesh_groups_elements[290] = { -- mesh_IMAT290_elements
{    1158,    1157,    1159,    1160},
}

mesh_groups_elements[291] = { -- mesh_IMAT291_elements
{    1162,    1161,    1163,    1164},
}

mesh_groups_elements[292] = { -- mesh_IMAT292_elements
{    1166,    1165,    1167,    1168},
}

mesh_groups_elements[293] = { -- mesh_IMAT293_elements
{    1170,    1169,    1171,    1172},
}

mesh_groups_elements[294] = { -- mesh_IMAT294_elements
{    1174,    1173,    1175,    1176},
}

mesh_groups_elements[295] = { -- mesh_IMAT295_elements
{    1178,    1177,    1179,    1180},
}

mesh_groups_elements[296] = { -- mesh_IMAT296_elements
{    1182,    1181,    1183,    1184},
}

mesh_groups_elements[297] = { -- mesh_IMAT297_elements
{    1186,    1185,    1187,    1188},
}

mesh_groups_elements[298] = { -- mesh_IMAT298_elements
{    1190,    1189,    1191,    1192},
}

mesh_groups_elements[299] = { -- mesh_IMAT299_elements
{    1194,    1193,    1195,    1196},
}

mesh_groups_elements[300] = { -- mesh_IMAT300_elements
{    1198,    1197,    1199,    1200},
}
return mesh_groups_elements 
