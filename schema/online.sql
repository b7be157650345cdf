-- On-line sales database (letter O): the daily takings per store, terminal
-- and close date. Received summaries update or insert rows by the primary key.

CREATE TABLE OL_SALES (
  O_STORE             CHAR(4) NOT NULL,
  O_TERMINAL          CHAR(8) NOT NULL,
  O_CLOSEDATE         TIMESTAMP NOT NULL,
  O_GROSS             DOUBLE PRECISION,
  O_NET               DOUBLE PRECISION,
  O_CS                DOUBLE PRECISION,
  O_CC                DOUBLE PRECISION,
  O_CA                DOUBLE PRECISION,
  O_CQ                DOUBLE PRECISION,
  O_PP                DOUBLE PRECISION,
  O_GV                DOUBLE PRECISION,
  O_HB                DOUBLE PRECISION,
  O_EW                DOUBLE PRECISION,
  O_OT                DOUBLE PRECISION,
  O_DISCOUNT          DOUBLE PRECISION,
  O_REFUND            DOUBLE PRECISION,
  O_TRANSVOID         DOUBLE PRECISION,
  O_ALLVOID           DOUBLE PRECISION,
  O_DATE_UPDATE       TIMESTAMP,
  O_DATE_INSERT       TIMESTAMP,
  O_STORE_DESCRIPTION VARCHAR(40),
  O_STORE_ZON         VARCHAR(12),
  O_STORE_REGION      VARCHAR(12),
  O_STORE_AREA        VARCHAR(12),
  O_STORE_GROUP       VARCHAR(12),
  CONSTRAINT PK_OL_SALES PRIMARY KEY (O_STORE, O_TERMINAL, O_CLOSEDATE)
);
