-- The order in which document headers were written: every inserted FORGFEJ row takes the next
-- number, whatever clock its workstation keeps or date and time the user typed. A document's
-- place is that of its first version. The chain of modifications of an invoice is counted in
-- this order. Older databases get the same objects at connect; their rows written before
-- stay without a number and count as written before every numbered one.
CREATE GENERATOR GEN_IRASREND;

ALTER TABLE FORGFEJ ADD IRASREND INTEGER;

SET TERM ^ ;

CREATE TRIGGER FORGFEJ_IRASREND FOR FORGFEJ
ACTIVE BEFORE INSERT POSITION 10
AS
BEGIN
  NEW.IRASREND = GEN_ID(GEN_IRASREND, 1);
END^

SET TERM ; ^
